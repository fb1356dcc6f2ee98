#pragma once
// The send intent the share prompt builds: the same record Android's
// ACTION_SEND carries (action, type, subject, text, stream, flags) and, when
// wrapped in a chooser, the chooser's title.
#include <string>

namespace sdk {

struct ShareIntent {
    static constexpr const char* ACTION_SEND = "android.intent.action.SEND";
    static constexpr const char* EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    static constexpr const char* EXTRA_TEXT = "android.intent.extra.TEXT";
    static constexpr const char* EXTRA_STREAM = "android.intent.extra.STREAM";
    static constexpr int FLAG_GRANT_READ_URI_PERMISSION = 0x00000001;

    std::string Action;
    std::string Type;
    std::string Subject;
    std::string Text;
    std::string StreamUri;   // content:// address of the attachment
    std::string StreamPath;  // the file behind it
    int Flags = 0;
    std::string ChooserTitle;  // empty unless wrapped in a chooser

    void SetAction(std::string action) { Action = std::move(action); }
    void SetType(std::string type) { Type = std::move(type); }
    void AddFlags(int flags) { Flags |= flags; }
    // Only the extras the share prompt uses; others are refused (false).
    bool PutExtra(const std::string& key, const std::string& value);

    // A chooser around the target intent.
    static ShareIntent CreateChooser(const ShareIntent& target, const std::string& title);

    // One line for the log.
    std::string Describe() const;
};

}  // namespace sdk
