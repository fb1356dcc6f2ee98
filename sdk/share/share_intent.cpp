/*
 * Fills, wraps and describes the send intent, which is a plain value record.
 */
#include "sdk/share/share_intent.hpp"

namespace sdk {

bool ShareIntent::PutExtra(const std::string& key, const std::string& value) {
    if (key == EXTRA_SUBJECT) {
        Subject = value;
    } else if (key == EXTRA_TEXT) {
        Text = value;
    } else if (key == EXTRA_STREAM) {
        StreamUri = value;
    } else {
        return false;
    }
    return true;
}

// Works on a copy, so the target keeps its own title; wrapping a chooser again replaces the title
// rather than nesting.
ShareIntent ShareIntent::CreateChooser(const ShareIntent& target, const std::string& title) {
    ShareIntent chooser = target;
    chooser.ChooserTitle = title;
    return chooser;
}

// Stream and chooser appear only when set; Flags and StreamPath are left out.
std::string ShareIntent::Describe() const {
    std::string out =
        "action=" + Action + " type=" + Type + " subject=\"" + Subject + "\" text=\"" + Text + "\"";
    if (!StreamUri.empty()) out += " stream=" + StreamUri;
    if (!ChooserTitle.empty()) out += " chooser=\"" + ChooserTitle + "\"";
    return out;
}

}  // namespace sdk
