#pragma once
// com.zelkin.zelkincore.Toasts for the desktop: a short message shown for
// about two seconds. Until the interface toolkit draws it over the game it
// is logged and kept in a list that the game's overlay and tests read.
#include <optional>
#include <string>
#include <vector>

#include "sdk/companion/companion_library.hpp"

namespace sdk {

struct Toast {
    std::string Text;
    int Duration = 0;      // the caller's third argument, kept as given
    double ShownAt = 0.0;  // real seconds since start-up
};

class Toasts {
public:
    static constexpr double VisibleSeconds = 2.0;

    static void Show(const JavaObject& context, const std::string& text, int duration);
    static void Hide();

    // The toast on screen now, if any.
    static std::optional<Toast> Visible();
    static std::vector<Toast> Shown();
    static void Clear();
};

}  // namespace sdk
