/*
 * Keeps one process-wide flag for whether the test suite is up, and raises an event on the ads
 * worker when it is dismissed.
 */
#include "sdk/ads/mediation_test_suite.hpp"

#include <atomic>

#include "sdk/ads/mobile_ads.hpp"

namespace sdk {
namespace {

std::atomic<bool>& Showing() {
    static std::atomic<bool> showing{false};
    return showing;
}

}  // namespace

void MediationTestSuite::SetAdRequest(const AdRequest& request) {
    MobileAds::RecordCall("test_suite.set_request");
    MobileAds::RecordRequest("test_suite", "", request);
}

void MediationTestSuite::Show() {
    MobileAds::RecordCall("test_suite.show");
    Showing() = true;
}

bool MediationTestSuite::IsShowing() {
    return Showing();
}

void MediationTestSuite::Dismiss() {
    // The exchange reads and clears the flag in one step, so of two racing calls just one raises
    // the event.
    if (!Showing().exchange(false)) return;
    MobileAds::Worker().Post([] { OnMediationTestSuiteDismissed().Invoke(); });
}

AdEvent<>& MediationTestSuite::OnMediationTestSuiteDismissed() {
    static AdEvent<> event;
    return event;
}

}  // namespace sdk
