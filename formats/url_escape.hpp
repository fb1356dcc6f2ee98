#pragma once
// The URL form escaping of stored save text. Escape maps bytes: space to "+",
// controls, non-ASCII and the reserved set to "%xx" (lowercase hex), the rest
// stand for themselves. Unescape reverses it and refuses malformed escapes.
#include <string>
#include <string_view>

#include "formats/result.hpp"

namespace formats {

class UrlEscape {
public:
    static std::string Escape(std::string_view bytes);
    static Result<std::string> Unescape(std::string_view text);
};

}  // namespace formats
