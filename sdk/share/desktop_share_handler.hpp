#pragma once
// Where a started share intent goes on the desktop: it is written to the log
// and recorded, and when a display and xdg-email are present (and the
// setting "share.open_mail_composer" is not false) a mail composer opens
// with the subject, the text and the attachment, on the SDK's worker.
#include <string>
#include <vector>

#include "sdk/companion/companion_library.hpp"
#include "sdk/share/share_intent.hpp"

namespace sdk {

class DesktopShareHandler {
public:
    static constexpr const char* OpenComposerSetting = "share.open_mail_composer";

    static void StartActivity(const JavaObject& activity, const ShareIntent& intent);

    // The xdg-email arguments for an intent.
    static std::vector<std::string> MailComposerArguments(const ShareIntent& intent);

    static std::vector<ShareIntent> Started();
    static void Clear();
};

}  // namespace sdk
