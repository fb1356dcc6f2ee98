/*
 * Holds the ads SDK's shared state in one object, made on first use, and serves the adverts from
 * it: settings, network, load outcomes, delays and the worker that runs their tasks. Initialize
 * marks the calling thread as the main one and reports readiness from the worker; Reset replaces
 * the worker and starts over. The state's mutex is not recursive, so code holding it must not call
 * another function here that locks it. StateMutex is a separate lock, for the adverts' own fields.
 */
#include "sdk/ads/mobile_ads.hpp"

#include <atomic>
#include <memory>
#include <random>
#include <thread>

#include "engine/core/debug.hpp"
#include "sdk/ads/ad_screen.hpp"
#include "sdk/ads/mediation_test_suite.hpp"

namespace sdk {
namespace {

struct SdkState {
    std::mutex mutex;  // guards everything below but the worker
    AdsConfig config = AdsConfig::FromSettings();
    // Must stay below config: members are made in declaration order, and the seed is read from it.
    // With a seed set, the sequence of draws can be repeated.
    std::mt19937 random{config.Seed ? *config.Seed : std::random_device{}()};
    bool networkReachable = config.NetworkReachable;
    bool mediatedConsent = false;
    bool initialized = false;
    bool hasMainThread = false;
    std::thread::id mainThread;
    std::vector<RecordedRequest> requests;
    std::vector<SdkCall> calls;
    // Kept last so that it is destroyed first, while the mutex and the records its tasks use still
    // exist.
    std::unique_ptr<TaskWorker> worker = std::make_unique<TaskWorker>("ads");
};

SdkState& State() {
    // What the worker's tasks use is made first, so it is destroyed after the worker has stopped.
    static const bool dependenciesFirst = [] {
        // Function-local statics are destroyed in reverse order of construction, so touching these
        // before the state below makes them outlive it. Another static used by worker tasks would
        // belong in this list.
        MobileAds::StateMutex();
        AdScreen::Clear();
        MediationTestSuite::OnMediationTestSuiteDismissed();
        MediationTestSuite::IsShowing();
        return true;
    }();
    (void)dependenciesFirst;
    static SdkState state;
    return state;
}

}  // namespace

std::mutex& MobileAds::StateMutex() {
    static std::mutex m;
    return m;
}

void MobileAds::Initialize(InitializationCallback onComplete) {
    SdkState& s = State();
    float seconds = 0.0f;
    {
        std::lock_guard lock(s.mutex);
        s.hasMainThread = true;
        s.mainThread = std::this_thread::get_id();
        seconds = s.config.InitialisationSeconds;
    }
    // Comes after the main thread is set, so this call counts as made on it, and outside the block
    // above because RecordCall takes the same mutex.
    RecordCall("initialize");
    Worker().PostDelayed(Milliseconds(seconds), [onComplete = std::move(onComplete)] {
        InitializationStatus status;
        status.AdapterStatusMap["com.google.android.gms.ads.MobileAds"] = {AdapterStatus::State::Ready,
                                                                           "Desktop ads stand-in ready", 0};
        status.AdapterStatusMap["com.mopub.mobileads.MoPub"] = {AdapterStatus::State::Ready,
                                                                "Mediated network stand-in ready", 0};
        {
            std::lock_guard lock(State().mutex);
            State().initialized = true;
        }
        // Called once the lock is released, so the callback can use MobileAds without deadlocking,
        // and IsInitialized already returns true for it.
        if (onComplete) onComplete(status);
    });
}

bool MobileAds::IsInitialized() {
    std::lock_guard lock(State().mutex);
    return State().initialized;
}

void MobileAds::Reset(const AdsConfig& config, TaskWorker::TimeSource source) {
    SdkState& s = State();
    // The old worker finishes what is due and drops the rest before anything changes.
    std::unique_ptr<TaskWorker> old;
    {
        std::lock_guard lock(s.mutex);
        // Just the pointer moves under the lock. Tasks that are still finishing may need this
        // mutex, so waiting for them while holding it would deadlock.
        old = std::move(s.worker);
    }
    old.reset();
    AdScreen::Clear();
    std::lock_guard lock(s.mutex);
    s.config = config;
    s.random.seed(config.Seed ? *config.Seed : std::random_device{}());
    s.networkReachable = config.NetworkReachable;
    s.mediatedConsent = false;
    s.initialized = false;
    s.hasMainThread = false;
    s.requests.clear();
    s.calls.clear();
    s.worker = std::make_unique<TaskWorker>("ads", source);
}

AdsConfig MobileAds::Config() {
    std::lock_guard lock(State().mutex);
    return State().config;
}

// The lock covers the lookup alone. Reset destroys the worker, so fetch it for each use rather
// than keeping the reference.
TaskWorker& MobileAds::Worker() {
    std::lock_guard lock(State().mutex);
    return *State().worker;
}

void MobileAds::SetNetworkReachable(bool reachable) {
    std::lock_guard lock(State().mutex);
    State().networkReachable = reachable;
}

bool MobileAds::IsNetworkReachable() {
    std::lock_guard lock(State().mutex);
    return State().networkReachable;
}

void MobileAds::SetMediatedNetworkGdprConsent(bool consent) {
    RecordCall("mediation.gdpr_consent");
    std::lock_guard lock(State().mutex);
    State().mediatedConsent = consent;
}

bool MobileAds::MediatedNetworkGdprConsent() {
    std::lock_guard lock(State().mutex);
    return State().mediatedConsent;
}

std::vector<RecordedRequest> MobileAds::Requests() {
    std::lock_guard lock(State().mutex);
    return State().requests;
}

std::vector<SdkCall> MobileAds::Calls() {
    std::lock_guard lock(State().mutex);
    return State().calls;
}

std::size_t MobileAds::CallsOffMainThread() {
    std::lock_guard lock(State().mutex);
    std::size_t n = 0;
    for (const SdkCall& c : State().calls) n += c.OnMainThread ? 0 : 1;
    return n;
}

void MobileAds::ClearRecords() {
    std::lock_guard lock(State().mutex);
    State().requests.clear();
    State().calls.clear();
}

void MobileAds::RecordCall(const std::string& operation) {
    SdkState& s = State();
    bool onMain = true;
    {
        std::lock_guard lock(s.mutex);
        // Until Initialize has run there is no main thread to compare with, so calls count as
        // being on it.
        onMain = !s.hasMainThread || std::this_thread::get_id() == s.mainThread;
        s.calls.push_back({operation, onMain});
    }
    if (!onMain) engine::Debug::LogWarning("Ads SDK: " + operation + " called off the main thread");
}

void MobileAds::RecordRequest(const std::string& format, const std::string& unitId,
                              const AdRequest& request) {
    std::lock_guard lock(State().mutex);
    // The consent is copied in at this moment, so changing it later does not alter requests
    // already recorded.
    State().requests.push_back({format, unitId, request, State().mediatedConsent});
}

std::string MobileAds::NextLoadOutcome() {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    // Being offline is decided before the draw, so failed offline loads do not use up numbers from
    // a seeded sequence.
    if (!s.networkReachable) return s.config.NetworkErrorMessage;
    const float roll = std::uniform_real_distribution<float>(0.0f, 1.0f)(s.random);
    // With a fill rate of 0.75, a roll of 0.5 fills while 0.75 or 0.9 does not; a rate of 0 never
    // fills.
    return roll < s.config.FillRate ? std::string() : s.config.NoFillMessage;
}

std::chrono::milliseconds MobileAds::LoadLatency() {
    return Milliseconds(Config().LatencySeconds);
}

std::chrono::milliseconds MobileAds::Milliseconds(float seconds) {
    // Adding a half before the cast rounds to the nearest millisecond: 0.0126 s becomes 12.6, then
    // 13.1, and is cut to 13, where the cast alone would give 12.
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f + 0.5f));
}

}  // namespace sdk
