// Key scripts and the page they must leave on screen: shared by the model PC tests and
// the DOSBox runs. Keys are the bytes DOS delivers (00h and the scan code for an extended
// key); every script is followed by Esc. The document of a case is numbered lines
// "Line 1" to "Line n" (the 203-line cases use the same numbering, not the manual).
#pragma once

#include <stdint.h>

#include <string_view>

namespace viewer_cases {

using namespace std::string_view_literals;

struct ViewerCase {
    const char* name;
    uint16_t lines;         // document length
    std::string_view keys;  // bytes read through DOS before the closing Esc
    int16_t expectedTop;    // topLine of the page on screen when Esc is read
};

#define PGDN "\0\x51"
#define PGUP "\0\x49"
#define UP "\0\x48"
#define DOWN "\0\x50"
#define HOME "\0\x47"
#define END "\0\x4F"
#define F1 "\0\x3B"
#define LEFT "\0\x4B"
#define DOWN5 DOWN DOWN DOWN DOWN DOWN
#define DOWN23 DOWN5 DOWN5 DOWN5 DOWN5 DOWN DOWN DOWN
#define PGDN8 PGDN PGDN PGDN PGDN PGDN PGDN PGDN PGDN

inline constexpr ViewerCase navigationCases[] = {
    {"one line: PgDn", 1, PGDN ""sv, 0},
    {"one line: End", 1, END ""sv, 0},
    {"one line: Down", 1, DOWN ""sv, 0},
    {"one line: PgUp Up Home", 1, PGUP UP HOME ""sv, 0},
    {"10 lines: PgDn stays", 10, PGDN ""sv, 0},
    {"10 lines: End goes to the first line", 10, DOWN DOWN END ""sv, 0},
    {"10 lines: Down to the last line", 10, DOWN5 DOWN DOWN DOWN DOWN ""sv, 9},
    {"10 lines: Down stops at the last line", 10, DOWN5 DOWN5 DOWN ""sv, 9},
    {"10 lines: PgUp from 9", 10, DOWN5 DOWN DOWN DOWN DOWN PGUP ""sv, 0},
    {"24 lines: End", 24, END ""sv, 0},
    {"24 lines: PgDn stays", 24, PGDN ""sv, 0},
    {"25 lines: PgDn to a page of one line", 25, PGDN ""sv, 24},
    {"25 lines: second PgDn stays", 25, PGDN PGDN ""sv, 24},
    {"25 lines: End", 25, END ""sv, 1},
    {"203 lines: PgDn", 203, PGDN ""sv, 24},
    {"203 lines: eight PgDn reach the last page", 203, PGDN8 ""sv, 192},
    {"203 lines: PgDn on the last page stays", 203, PGDN8 PGDN ""sv, 192},
    {"203 lines: PgUp from 192", 203, PGDN8 PGUP ""sv, 168},
    {"203 lines: End", 203, END ""sv, 179},
    {"203 lines: Down from End", 203, END DOWN ""sv, 180},
    {"203 lines: Down from 192", 203, PGDN8 DOWN ""sv, 193},
    {"203 lines: Down stops at 202", 203, END DOWN23 DOWN ""sv, 202},
    {"203 lines: Up at the top stays", 203, UP ""sv, 0},
    {"203 lines: PgUp below line 24 goes to 0", 203, DOWN5 PGUP ""sv, 0},
    {"203 lines: Home", 203, PGDN PGDN HOME ""sv, 0},
    {"203 lines: PgDn after End steps from 179", 203, END PGUP PGDN ""sv, 179},
    {"203 lines: F1 between PgDn changes nothing", 203, PGDN F1 PGDN ""sv, 48},
    {"203 lines: Left arrow between PgDn", 203, PGDN LEFT PGDN ""sv, 48},
    {"203 lines: Q (51h) is an ordinary key", 203, "Q"sv, 0},
};

// Page-number entry on the 203-line document: the digit that opens the prompt is not
// part of the number.
inline constexpr ViewerCase pageEntryCases[] = {
    {"page 1", 203, "01\r"sv, 0},
    {"page 0", 203, PGDN "00\r"sv, 0},
    {"page 00", 203, PGDN "000\r"sv, 0},
    {"page 000 needs no Enter", 203, PGDN "0000"sv, 0},
    {"page 9 shows the last 11 lines", 203, "09\r"sv, 192},
    {"page 10 is past the end: the page stays", 203, PGDN "010\r"sv, 24},
    {"the opening digit is not counted", 203, "35\r"sv, 96},
    {"page 8 with Enter", 203, "08\r"sv, 168},
    {"page 12 is past the end: the page stays", 203, PGDN "012\r"sv, 24},
    {"three digits end the entry", 203, "0007"sv, 144},
    {"page 123 is past the end", 203, PGDN "0123"sv, 24},
    {"page 300 does not overflow", 203, PGDN "0300"sv, 24},
    {"Enter alone redraws in place", 203, PGDN8 "0\r"sv, 192},
    {"Esc after digits cancels", 203, PGDN "05\x1b"sv, 24},
    {"PgDn after a cancelled entry moves from the page on screen", 203, PGDN "05\x1b" PGDN ""sv, 48},
    {"a letter before Enter is dropped", 203, PGDN "01x\r"sv, 0},
    {"letters at the prompt, page 2", 203, "0x2\r"sv, 24},
    {"navigation keys at the prompt are scan codes, not moves", 203, "0" PGDN "\r"sv, 0},
    {"Alt+B (scan code 30h) at the prompt is a 0", 203, "0\0\x30" "3\r"sv, 48},
    {"a letter in the viewer changes nothing", 203, PGDN "a"sv, 24},
    {"Ctrl-C in the viewer is an ordinary key", 203, PGDN "\x03"sv, 24},
};

#undef PGDN
#undef PGUP
#undef UP
#undef DOWN
#undef HOME
#undef END
#undef F1
#undef LEFT
#undef DOWN5
#undef DOWN23
#undef PGDN8

}  // namespace viewer_cases
