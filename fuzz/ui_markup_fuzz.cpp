// The labels' inline markup on arbitrary text (advert and message texts can
// reach a label): parsing never loses or invents a character, so the runs
// hold exactly the text that StripTags shows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/ui_markup.hpp"
#include "fuzz/quiet_log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::u32string runs;
    for (const engine::UITextRun& run : engine::UIMarkup::Parse(text)) {
        if (run.text.empty()) std::abort();  // a layout never gets an empty run
        runs += run.text;
    }
    const std::string stripped = engine::UIMarkup::StripTags(text);
    if (engine::UIMarkup::Decode(stripped) != runs) std::abort();

    std::u32string plain;
    for (const engine::UITextRun& run : engine::UIMarkup::Parse(text, false)) plain += run.text;
    const std::u32string decoded = engine::UIMarkup::Decode(text);
    if (plain != decoded) std::abort();
    // Decoding replaces broken sequences, so the encoded text decodes unchanged.
    if (engine::UIMarkup::Decode(engine::UIMarkup::Encode(decoded)) != decoded) std::abort();
    return 0;
}
