/*
 * Converts between UTF-8 and UTF-16 with one decoder, Next, and one encoder, Encode. ToUtf16,
 * IsValid and Sanitize call Next in a loop over a shared position; it consumes at least one byte
 * per call, so the loops end on broken input too. The two conversions allocate for the worst case
 * and trim at the end.
 */
#include "formats/utf8.hpp"

namespace formats {

constexpr char32_t kReplacement = 0xFFFD;

// The caller must ensure pos < utf8.size(), because the lead byte is read without a check.
char32_t Utf8::Next(std::string_view utf8, std::size_t& pos, bool* valid) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(pos++);
    if (valid) *valid = false;
    if (lead < 0x80) {
        if (valid) *valid = true;
        return lead;
    }
    int needed;
    char32_t cp;
    // Bounds for the next continuation byte. Some leads narrow them for the second byte: E0 80 80
    // would spell U+0000 in three bytes, so after E0 that byte must be at least A0.
    unsigned char lower = 0x80, upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lower = 0xA0;
        if (lead == 0xED) upper = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lower = 0x90;
        if (lead == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
    } else {
        // A stray continuation byte, C0, C1 or anything from F5 up cannot start a sequence, so
        // just this one byte is consumed.
        return kReplacement;
    }
    for (int k = 0; k < needed; ++k) {
        // The byte that does not fit stays unread and starts the next call: E2 82 41 gives one
        // U+FFFD for the first two bytes, then "A". The complete E2 82 AC gives U+20AC.
        if (pos >= utf8.size() || byte(pos) < lower || byte(pos) > upper) return kReplacement;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
        // The narrowed range holds for the second byte only; later ones take the full 80 to BF.
        lower = 0x80;
        upper = 0xBF;
    }
    if (valid) *valid = true;
    return cp;
}

namespace {

// Writes the UTF-8 of a code point at o (room for four bytes) and advances o.
void Encode(char*& o, char32_t cp) {
    if (cp < 0x80) {
        *o++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *o++ = static_cast<char>(0xC0 | (cp >> 6));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (cp >> 12));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (cp >> 18));
        *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

void Utf8::AppendCodePoint(std::string& out, char32_t cp) {
    char bytes[4];
    char* o = bytes;
    Encode(o, cp);
    out.append(bytes, o);
}

std::u16string Utf8::ToUtf16(std::string_view utf8) {
    // Never more units than bytes.
    std::u16string out(utf8.size(), u'\0');
    char16_t* o = out.data();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        if (lead < 0x80) {
            *o++ = lead;
            ++pos;
            continue;
        }
        const char32_t cp = Next(utf8, pos);
        if (cp >= 0x10000) {
            *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string Utf8::FromUtf16(std::u16string_view utf16) {
    // Never more than three bytes per unit (a pair of units makes four).
    std::string out(utf16.size() * 3, '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        Encode(o, cp);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

bool Utf8::IsValid(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            continue;
        }
        bool valid;
        // The flag is needed because a correctly encoded U+FFFD in the text returns the same code
        // point as a broken sequence.
        Next(utf8, pos, &valid);
        if (!valid) return false;
    }
    return true;
}

std::string Utf8::Sanitize(std::string_view utf8) {
    if (IsValid(utf8)) return std::string(utf8);
    std::string out;
    // Only a starting size: a single bad byte becomes three, so heavily broken text can outgrow it
    // and the string then reallocates.
    out.reserve(utf8.size() + 8);
    std::size_t pos = 0;
    while (pos < utf8.size()) AppendCodePoint(out, Next(utf8, pos));
    return out;
}

}  // namespace formats
