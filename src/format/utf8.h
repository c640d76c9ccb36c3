// UTF-8 for one character of the Basic Multilingual Plane, where every glyph of code page
// 437 lies: for the builder's pages, the terminal's glyphs and the tests that compare
// screens as text.
#pragma once

#include <string>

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

}  // namespace format
