// UTF-8 for one character of the Basic Multilingual Plane, where every glyph of code page
// 437 lies: for the builder's pages and the tests that compare screens as text.
#pragma once

#include <string>

namespace format {

inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

inline std::string utf8(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

}  // namespace format
