// Unicode text on its way to a DOS code page: NFC, then each character's byte or fallback,
// from the tables generated out of Unicode's own files. Nothing here depends on the C
// library's locale: the same text gives the same bytes on every machine.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

// A character of the text and the column of the text line it came from (counted from 1).
struct TextCharacter {
    char32_t code;
    unsigned column;
};

// Replaces the characters by their NFC; a composite keeps its first character's column.
void composeCanonically(std::vector<TextCharacter>& text);
std::u32string toNfc(std::u32string_view text);

enum class Cp437Form {
    Same,      // code page 437 has the character
    Fallback,  // its conventional fallback: "--" for an em dash, 'L' for an L with stroke
    LeftOut,   // a mark no code page 437 letter carries, a soft hyphen, a zero-width character
    Missing,   // nothing stands for it: '?'
};

// Appends what code page 437 shows for one character of NFC text (not a control
// character: those are the caller's) and says which of the four it was.
Cp437Form appendCp437(char32_t character, std::string& out);

// The same for another code page (code_page::NUMBERS): its own byte; else a letter with
// as many of its marks as one of the code page's letters carries, or its base letter; box
// drawing the code page lacks as the nearest single or double line (the weight of its
// vertical stroke, so a box's sides stay joined); else code page 437's fallback, each of
// its characters in this code page; marks and ignorable characters left out; else '?'.
// For 437 it is appendCp437.
Cp437Form appendInCodePage(uint16_t codePage, char32_t character, std::string& out);

// The byte of this code page that shows the character, never an acting control byte
// (cp437_text_byte.h); nothing when the code page lacks it.
std::optional<uint8_t> codePageByte(uint16_t codePage, char32_t character);

// Whether the character is box drawing of mixed single and double lines (U+2552 and its kin),
// which some code pages lack.
bool isMixedBoxDrawing(char32_t character);

// Whether the character is a letter (general category L).
bool isLetter(char32_t character);

// Whether a message may show the character as it is: a letter, digit, punctuation mark or
// symbol, not a control, format or combining character.
bool isVisible(char32_t character);

// Whether the character is a mark (an accent, a vowel sign, a variation selector), which
// belongs to the character before it: a text cut between the two loses a letter's accent.
bool isMark(char32_t character);

}  // namespace builder
