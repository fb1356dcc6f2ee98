// URL unescaping of stored save text on arbitrary input: what it accepts
// escapes to a text that unescapes to the same bytes, and escaping any bytes
// and unescaping them again gives those bytes back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/url_escape.hpp"
#include "fuzz/quiet_log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto unescaped = formats::UrlEscape::Unescape(text);
    if (unescaped) {
        const auto again = formats::UrlEscape::Unescape(formats::UrlEscape::Escape(unescaped.Value()));
        if (!again || again.Value() != unescaped.Value()) std::abort();
    }
    const auto back = formats::UrlEscape::Unescape(formats::UrlEscape::Escape(text));
    if (!back || back.Value() != text) std::abort();
    return 0;
}
