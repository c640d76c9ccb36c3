// UTF-8 for one character of the Basic Multilingual Plane, where every glyph of code page
// 437 lies: for the builder's pages, the terminal's glyphs and the tests that compare
// screens as text; and reading one well-formed character of any plane, for the builder's
// text rules, titles and --info.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

namespace format {

// Writes the one to three bytes of c to out; gives how many.
inline unsigned encodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | c >> 12);
    out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

inline void appendUtf8(std::string& out, char32_t c) {
    char bytes[3];
    out.append(bytes, encodeUtf8(c, bytes));
}

inline std::string utf8(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

// Length of the well-formed UTF-8 sequence at text[at] and its character, or 0 when the
// bytes there are not one (overlong forms, surrogates and values past U+10FFFF are not).
inline size_t decodeUtf8(std::string_view text, size_t at, char32_t& character) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    size_t length;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, minimum = 0x80, character = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, minimum = 0x800, character = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, minimum = 0x10000, character = lead & 0x07;
    else return 0;
    if (text.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        uint8_t next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        character = character << 6 | (next & 0x3F);
    }
    if (character < minimum || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return 0;
    return length;
}

}  // namespace format
