/*
 * Turns a share request into an Android send intent, spread over several frames. Start gathers the
 * activity, context and app resources once, and androidObjectsReady guards their later use.
 * SharePrompt parks a request for Update to pick up. A text share goes straight to the intent,
 * while an icon share first compresses the app icon to PNG, writes it from a coroutine and then
 * joins the same path with the file's location.
 */
#include "game/platform/share_manager.hpp"

#include <exception>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/file_store.hpp"
#include "sdk/companion/companion_library.hpp"
#include "sdk/share/desktop_share_handler.hpp"
#include "sdk/share/share_intent.hpp"

namespace game {
using namespace engine;

ShareManager* ShareManager::instance = nullptr;

std::string ShareManager::IconCachePath() {
    return Application::persistentDataPath() + "/" + IconCacheName;
}

void ShareManager::Awake() {
    if (!instance) instance = this;
}

// The flag is raised only after the last call succeeds, because later code dereferences res and
// applicationInfo without testing them. An exception midway leaves it false, and nothing here
// tries again, so later shares log an error and stop.
void ShareManager::Start() {
    try {
        currentActivity = sdk::CompanionLibrary::CurrentActivity();
        packageManager = sdk::PackageManager::ForActivity(currentActivity);
        applicationInfo = packageManager->GetApplicationInfo(Application::identifier(), 0);
        res = packageManager->GetResourcesForApplication(*applicationInfo);
        currentContext = sdk::CompanionLibrary::GetApplicationContext(currentActivity);
        androidObjectsReady = true;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Failed to get app icon! ") + e.what());
        androidObjectsReady = false;
    }
}

void ShareManager::SharePrompt(const std::string& message, const std::string& subject,
                               bool forceChooseShareApp, bool shareAppIcon) {
    scheduledShareAction.emplace(message, subject, forceChooseShareApp, shareAppIcon);
    isShareScheduled = true;
}

void ShareManager::Update() {
    if (!isShareScheduled || !scheduledShareAction) return;
    // Lowering the flag first gives a request a single attempt, even if sharing fails. The stored
    // action is not cleared, so the flag is what tells whether a request is waiting.
    isShareScheduled = false;
    // A copy, so that a new SharePrompt made during the share cannot change the strings in use.
    const ScheduledShareAction action = *scheduledShareAction;
    if (action.doShareAppIcon) {
        DoSharePromptWithAppIcon(action.message, action.subject, action.forceChooseShareApp);
    } else {
        DoSharePromptAndroid(action.message, action.subject, action.forceChooseShareApp, "");
    }
}

void ShareManager::DoSharePromptWithAppIcon(const std::string& message, const std::string& subject,
                                            bool forceChooseShareApp) {
    if (!androidObjectsReady) {
        Debug::LogError("Android native objects were not ready! Share action failed!");
        return;
    }
    std::vector<std::uint8_t> icon;
    try {
        icon = res->GetBitmapForDensity(applicationInfo->icon, IconDensity).CompressPng(100);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Failed to get app icon! ") + e.what());
        // Without an icon the message still goes out, as plain text.
        DoSharePromptAndroid(message, subject, forceChooseShareApp, "");
        return;
    }
    // The coroutine outlives this call, so it owns its strings and the PNG bytes; references would
    // dangle after its first wait.
    StartCoroutine(
        AndroidPrepareSharePromptIconThenShare(std::move(icon), message, subject, forceChooseShareApp));
}

Routine ShareManager::AndroidPrepareSharePromptIconThenShare(std::vector<std::uint8_t> icon,
                                                             std::string message, std::string subject,
                                                             bool forceChooseShareApp) {
    co_await NextFrame{};
    FileStore::WriteAllBytes(IconCacheName, icon);  // a failure is logged by the store
    co_await NextFrame{};
    // The file's existence decides: if it is missing, the empty path makes this a text share. The
    // store takes the bare name, the intent the full path.
    DoSharePromptAndroid(message, subject, forceChooseShareApp,
                         FileStore::Exists(IconCacheName) ? IconCachePath() : std::string());
}

void ShareManager::DoSharePromptAndroid(const std::string& message, const std::string& subject,
                                        bool forceChooseShareApp, const std::string& imagePath) {
    // Text shares arrive here straight from Update, so readiness is tested again.
    if (!androidObjectsReady) {
        Debug::LogError("Android native objects were not ready! Share action failed!");
        return;
    }
    try {
        sdk::ShareIntent intent;
        intent.SetAction(sdk::ShareIntent::ACTION_SEND);
        intent.PutExtra(sdk::ShareIntent::EXTRA_SUBJECT, subject);
        intent.PutExtra(sdk::ShareIntent::EXTRA_TEXT, message);
        intent.AddFlags(sdk::ShareIntent::FLAG_GRANT_READ_URI_PERMISSION);
        if (imagePath.empty()) {
            intent.SetType("text/plain");
        } else {
            intent.SetType("image/png");
            // Android keeps other apps out of private files, so the image travels as a content
            // URI, opened through the read grant added above. The authority must match the
            // provider the app declares.
            const std::string uri = sdk::FileProvider::GetUriForFile(
                currentContext, Application::identifier() + ".fileprovider", imagePath);
            intent.PutExtra(sdk::ShareIntent::EXTRA_STREAM, uri);
            intent.StreamPath = imagePath;
        }
        if (forceChooseShareApp) {
            sdk::DesktopShareHandler::StartActivity(currentActivity,
                                                    sdk::ShareIntent::CreateChooser(intent, "Share Via"));
        } else {
            sdk::DesktopShareHandler::StartActivity(currentActivity, intent);
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Failed to share! ") + e.what());
    }
}

void ShareManager::OnDestroy() {
    // A later copy being destroyed must not clear the slot the first one holds.
    if (instance == this) instance = nullptr;
}

}  // namespace game
