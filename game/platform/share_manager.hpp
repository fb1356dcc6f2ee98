#pragma once
// Opens the share sheet with a text and a subject, optionally with the app's
// icon attached as a PNG. A request waits for the next frame, then becomes
// a send intent.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "sdk/share/package_manager.hpp"

namespace game {

class ShareManager : public engine::Component {
public:
    struct ScheduledShareAction {
        std::string message;
        std::string subject;
        bool forceChooseShareApp = false;
        bool doShareAppIcon = false;
        ScheduledShareAction(std::string inMessage, std::string inSubject, bool inForceChooseShareApp,
                             bool inDoShareAppIcon)
            : message(std::move(inMessage)),
              subject(std::move(inSubject)),
              forceChooseShareApp(inForceChooseShareApp),
              doShareAppIcon(inDoShareAppIcon) {}
    };

    static constexpr const char* IconCacheName = "share_icon_cache.png";
    static constexpr int IconDensity = 640;

    // Set at creation if none exists yet.
    static ShareManager* instance;

    bool androidObjectsReady = false;
    sdk::JavaObject currentActivity;
    std::optional<sdk::PackageManager> packageManager;
    std::optional<sdk::ApplicationInfo> applicationInfo;
    std::optional<sdk::AppResources> res;
    sdk::JavaObject currentContext;
    bool isShareScheduled = false;
    std::optional<ScheduledShareAction> scheduledShareAction;

    // Replaces any waiting request; nothing happens until the next frame.
    void SharePrompt(const std::string& message, const std::string& subject, bool forceChooseShareApp,
                     bool shareAppIcon);

    void DoSharePromptWithAppIcon(const std::string& message, const std::string& subject,
                                  bool forceChooseShareApp);
    void DoSharePromptAndroid(const std::string& message, const std::string& subject,
                              bool forceChooseShareApp, const std::string& imagePath);

    // The data folder's path of the icon cache.
    static std::string IconCachePath();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine AndroidPrepareSharePromptIconThenShare(std::vector<std::uint8_t> icon,
                                                           std::string message, std::string subject,
                                                           bool forceChooseShareApp);
};

}  // namespace game
