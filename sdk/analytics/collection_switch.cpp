/*
 * Flips one SDK part's recording flag once the app is ready, and journals the change even when it
 * turns recording off.
 */
#include "sdk/analytics/collection_switch.hpp"

#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/firebase_app.hpp"

namespace sdk {

void CollectionSwitch::Set(bool enabled, const char* operation) {
    if (!FirebaseApp::RequireReady(operation)) return;
    on.store(enabled);
    AnalyticsJournal::Write(sdkName, "collection", {{"enabled", enabled}});
}

}  // namespace sdk
