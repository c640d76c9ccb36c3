// Code page 437, the PC's character set, to Unicode and back: one 256-entry table.
#pragma once

#include <stdint.h>

#include <optional>

namespace cp437 {

// The glyph a PC shows for this byte. 00h is a blank (U+0020); 01h to 1Fh and 7Fh are
// the picture glyphs (U+263A for 01h ...), never control characters.
char32_t toUnicode(uint8_t byte);

// The byte whose glyph is this character, or nothing when code page 437 has no such
// glyph. U+0020 gives 20h (not 00h, which merely looks the same).
std::optional<uint8_t> fromUnicode(char32_t character);

// The same answer found by looking through the table itself, for a character now and then
// (a key typed), in a program that would rather not carry the sorted copy fromUnicode uses.
std::optional<uint8_t> fromUnicodeByScan(char32_t character);

}  // namespace cp437
