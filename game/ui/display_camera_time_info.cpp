/*
 * Keeps a label showing the current local date and time. Awake finds the label and fixes the
 * locale, and Update then compares the clock with the last stamp and has Text build a new one when
 * needed. The locale is read once, so a change of the system's locale shows only after another
 * Awake.
 */
#include "game/ui/display_camera_time_info.hpp"

#include <cctype>
#include <cstdio>
#include <exception>
#include <iomanip>
#include <sstream>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/ui_label.hpp"

namespace game {

using namespace engine;

namespace {

// The system's locale; the classic one when the environment names a locale
// this machine does not have.
std::locale SystemLocale() {
    try {
        return std::locale("");
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("DisplayCameraTimeInfo: no system locale (") + e.what() +
                          "), using the classic one");
        return std::locale::classic();
    }
}

std::string Put(const std::tm& time, const std::locale& locale, const char* format) {
    std::ostringstream out;
    out.imbue(locale);
    out << std::put_time(&time, format);
    return out.str();
}

}  // namespace

void DisplayCameraTimeInfo::Awake() {
    // A label assigned beforehand is kept; if none is found either, Update does nothing.
    if (!SelfLabel) SelfLabel = gameObject()->GetComponent<UILabel>();
    deviceLocale = SystemLocale();
}

char DisplayCameraTimeInfo::DateSeparator(const std::locale& Locale) {
    std::tm sample{};
    sample.tm_year = 2001 - 1900;
    sample.tm_mon = 10;
    sample.tm_mday = 22;
    // Formats a sample date and takes its first punctuation mark: the classic locale gives
    // 11/22/01, hence '/'.
    for (char c : Put(sample, Locale, "%x")) {
        // std::ispunct is undefined for negative values, which a plain char above 127 can be.
        const auto u = static_cast<unsigned char>(c);
        if (std::ispunct(u)) return c;
    }
    return '/';
}

std::string DisplayCameraTimeInfo::Text(const std::tm& LocalTime, const std::locale& Locale) {
    const char sep = DateSeparator(Locale);
    char date[32];
    // tm_mon counts from 0 and tm_year from 1900, so a tm_mon of 2 prints as 03.
    std::snprintf(date, sizeof date, "%02d%c%02d%c%04d", LocalTime.tm_mday, sep, LocalTime.tm_mon + 1, sep,
                  LocalTime.tm_year + 1900);
    return std::string(date) + "\n" + Put(LocalTime, Locale, "%X");
}

void DisplayCameraTimeInfo::Update() {
    if (!SelfLabel) return;
    const std::time_t now = std::time(nullptr);
    // The stamp shows whole seconds: written again only when the second changes.
    if (now == shownTime && SelfLabel.get() == shownOn) return;
    shownTime = now;
    shownOn = SelfLabel.get();
    std::tm local{};
    localtime_r(&now, &local);
    SelfLabel->SetText(Text(local, deviceLocale));
}

}  // namespace game
