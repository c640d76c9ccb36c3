// The DOS code pages a document can be stored in: their numbers, and the glyph a PC with
// that code page loaded shows for each byte. The tables are generated from glibc's charmaps
// when pagepak is built (generate_code_pages.cpp).
#pragma once

#include <stdint.h>

namespace code_page {

constexpr unsigned COUNT = 9;

// In the order the builder prefers them when two lose as few characters: 437 first.
constexpr uint16_t NUMBERS[COUNT] = {437, 850, 852, 857, 866, 737, 860, 863, 865};

// The same in the order the builder lists them to its user.
constexpr uint16_t LISTED[COUNT] = {437, 850, 852, 857, 860, 863, 865, 866, 737};

// A document that names no code page was made for code page 437.
constexpr uint16_t DEFAULT = 437;

// Where the number stands in NUMBERS, or -1.
constexpr int indexOf(uint16_t number) {
    for (unsigned i = 0; i < COUNT; ++i)
        if (NUMBERS[i] == number) return static_cast<int>(i);
    return -1;
}

// Per code page, the glyph of every byte: 00h a blank, 01h-1Fh and 7Fh the pictures of
// code page 437 (a PC's font draws those on every code page), 20h-7Eh ASCII, 80h-FFh the
// code page's own; U+FFFD where the code page defines no character.
extern const char16_t GLYPHS[COUNT][256];

// Per code page, for 80h-FFh, an ASCII character that stands for the glyph where a display
// cannot show it: a letter's base letter, a Greek or Cyrillic letter's Latin one; for
// another glyph 0 where code page 437 holds it (its own stand-ins apply, box drawing by
// shape), else '?'.
extern const char ASCII_STAND_INS[COUNT][128];

// The glyphs of a code page; code page 437's for a number not in NUMBERS.
inline const char16_t* glyphsOf(uint16_t number) {
    int index = indexOf(number);
    return GLYPHS[index < 0 ? 0 : index];
}

inline char32_t toUnicode(uint16_t number, uint8_t byte) { return glyphsOf(number)[byte]; }

// What the languages of a code page are called, for a message: "Cyrillic".
const char* describe(uint16_t number);

}  // namespace code_page
