#pragma once
// The mobile-ads SDK stand-in's core: start-up, its own worker thread (every
// load answer and every advert event is raised there, like the real SDK's),
// the fill decisions, the network switch, the mediated network's consent and
// a record of every request and call for tests and diagnostics.
//
// Calls that load, show, hide, move or destroy an advert are meant for the
// main thread (the thread that called Initialize); each is recorded with
// whether it came from there.
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/ads/ad_types.hpp"
#include "sdk/ads/ads_config.hpp"
#include "sdk/analytics/task_worker.hpp"

namespace sdk {

// One load as the SDK saw it.
struct RecordedRequest {
    std::string Format;  // "banner", "interstitial", "rewarded", "test_suite"
    std::string UnitId;
    AdRequest Request;
    bool MediatedNetworkConsent = false;  // the mediated adapter's GDPR consent at that moment
};

struct SdkCall {
    std::string Operation;  // e.g. "banner.load", "interstitial.show"
    bool OnMainThread = true;
};

class MobileAds {
public:
    using InitializationCallback = std::function<void(const InitializationStatus&)>;

    // Starts the SDK; the callback runs on the SDK's worker once it is up.
    // The calling thread becomes the SDK's main thread.
    static void Initialize(InitializationCallback onComplete);
    static bool IsInitialized();

    // Starts afresh with this behaviour: drops pending answers, views, records
    // and state. A manual time source makes the worker wait for AdvanceTime.
    static void Reset(const AdsConfig& config, TaskWorker::TimeSource source = TaskWorker::TimeSource::Real);
    static AdsConfig Config();
    static TaskWorker& Worker();

    // The device's network; off, every load fails with the network error.
    static void SetNetworkReachable(bool reachable);
    static bool IsNetworkReachable();

    // The consent setting of the one mediated network's adapter.
    static void SetMediatedNetworkGdprConsent(bool consent);
    static bool MediatedNetworkGdprConsent();

    static std::vector<RecordedRequest> Requests();
    static std::vector<SdkCall> Calls();
    static std::size_t CallsOffMainThread();
    static void ClearRecords();

    // For the advert objects.
    static void RecordCall(const std::string& operation);
    static void RecordRequest(const std::string& format, const std::string& unitId, const AdRequest& request);
    // Empty when the load fills; otherwise the failure message.
    static std::string NextLoadOutcome();
    static std::chrono::milliseconds LoadLatency();
    static std::chrono::milliseconds Milliseconds(float seconds);
    // Guards the state of every advert object.
    static std::mutex& StateMutex();
};

}  // namespace sdk
