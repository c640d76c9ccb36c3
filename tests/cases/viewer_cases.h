// Key scripts and the page they must leave on screen: shared by the model PC tests and
// the DOSBox runs. Keys are the bytes DOS delivers (00h and the scan code for an extended
// key); every script is followed by Esc. The document of a case is numbered lines
// "Line 1" to "Line n" (the 203-line cases use the same numbering, not the manual).
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "platform/pc/keyboard/keys.h"

namespace viewer_cases {

// A piece of a script: a key pressed one or more times, or characters typed.
struct Typed {
    constexpr Typed(pc::DosKey pressed, uint8_t count = 1) : key(pressed), times(count) {}
    constexpr Typed(const char* characters) : text(characters) {}
    pc::DosKey key{};
    uint8_t times = 0;
    std::string_view text;
};

constexpr Typed repeated(pc::DosKey key, uint8_t times) { return Typed(key, times); }

// The bytes of a script, as DOS delivers them one by one.
class KeyScript {
public:
    constexpr KeyScript(std::initializer_list<Typed> pieces) {
        for (const Typed& piece : pieces) {
            for (unsigned i = 0; i < piece.times; ++i)
                for (unsigned b = 0; b < piece.key.count; ++b) add(static_cast<char>(piece.key.bytes[b]));
            for (char c : piece.text) add(c);
        }
    }
    constexpr operator std::string_view() const { return {bytes_, size_}; }
    constexpr size_t size() const { return size_; }

private:
    constexpr void add(char byte) {
        if (size_ == sizeof bytes_) throw std::length_error("a key script longer than 64 bytes");
        bytes_[size_++] = byte;
    }
    char bytes_[64] = {};
    size_t size_ = 0;
};

struct ViewerCase {
    const char* name;
    uint16_t lines;       // document length
    KeyScript keys;       // bytes read through DOS before the closing Esc
    int16_t expectedTop;  // topLine of the page on screen when Esc is read
};

using pc::DOWN;
using pc::END;
using pc::ENTER;
using pc::ESC;
using pc::HOME;
using pc::PGDN;
using pc::PGUP;
using pc::UP;
inline constexpr pc::DosKey F1 = pc::press(pc::Key::F1), LEFT = pc::press(pc::Key::Left);
inline constexpr pc::DosKey ALT_B = pc::press(pc::Key::B, pc::ALT);    // 00h 30h
inline constexpr pc::DosKey CTRL_C = pc::press(pc::Key::C, pc::CTRL);  // 03h

inline constexpr ViewerCase navigationCases[] = {
    {"one line: PgDn", 1, {PGDN}, 0},
    {"one line: End", 1, {END}, 0},
    {"one line: Down", 1, {DOWN}, 0},
    {"one line: PgUp Up Home", 1, {PGUP, UP, HOME}, 0},
    {"10 lines: PgDn stays", 10, {PGDN}, 0},
    {"10 lines: End goes to the first line", 10, {DOWN, DOWN, END}, 0},
    {"10 lines: Down to the last line", 10, {repeated(DOWN, 9)}, 9},
    {"10 lines: Down stops at the last line", 10, {repeated(DOWN, 11)}, 9},
    {"10 lines: PgUp from 9", 10, {repeated(DOWN, 9), PGUP}, 0},
    {"24 lines: End", 24, {END}, 0},
    {"24 lines: PgDn stays", 24, {PGDN}, 0},
    {"25 lines: PgDn to a page of one line", 25, {PGDN}, 24},
    {"25 lines: second PgDn stays", 25, {PGDN, PGDN}, 24},
    {"25 lines: End", 25, {END}, 1},
    {"203 lines: PgDn", 203, {PGDN}, 24},
    {"203 lines: eight PgDn reach the last page", 203, {repeated(PGDN, 8)}, 192},
    {"203 lines: PgDn on the last page stays", 203, {repeated(PGDN, 8), PGDN}, 192},
    {"203 lines: PgUp from 192", 203, {repeated(PGDN, 8), PGUP}, 168},
    {"203 lines: End", 203, {END}, 179},
    {"203 lines: Down from End", 203, {END, DOWN}, 180},
    {"203 lines: Down from 192", 203, {repeated(PGDN, 8), DOWN}, 193},
    {"203 lines: Down stops at 202", 203, {END, repeated(DOWN, 23), DOWN}, 202},
    {"203 lines: Up at the top stays", 203, {UP}, 0},
    {"203 lines: PgUp below line 24 goes to 0", 203, {repeated(DOWN, 5), PGUP}, 0},
    {"203 lines: Home", 203, {PGDN, PGDN, HOME}, 0},
    {"203 lines: PgDn after End steps from 179", 203, {END, PGUP, PGDN}, 179},
    {"203 lines: F1 between PgDn changes nothing", 203, {PGDN, F1, PGDN}, 48},
    {"203 lines: Left arrow between PgDn", 203, {PGDN, LEFT, PGDN}, 48},
    {"203 lines: Q (51h) is an ordinary key", 203, {"Q"}, 0},
};

// Page-number entry on the 203-line document: the digit that opens the prompt is not
// part of the number.
inline constexpr ViewerCase pageEntryCases[] = {
    {"page 1", 203, {"01", ENTER}, 0},
    {"page 0", 203, {PGDN, "00", ENTER}, 0},
    {"page 00", 203, {PGDN, "000", ENTER}, 0},
    {"page 000 needs no Enter", 203, {PGDN, "0000"}, 0},
    {"page 9 shows the last 11 lines", 203, {"09", ENTER}, 192},
    {"page 10 is past the end: the page stays", 203, {PGDN, "010", ENTER}, 24},
    {"the opening digit is not counted", 203, {"35", ENTER}, 96},
    {"page 8 with Enter", 203, {"08", ENTER}, 168},
    {"page 12 is past the end: the page stays", 203, {PGDN, "012", ENTER}, 24},
    {"three digits end the entry", 203, {"0007"}, 144},
    {"page 123 is past the end", 203, {PGDN, "0123"}, 24},
    {"page 300 does not overflow", 203, {PGDN, "0300"}, 24},
    {"Enter alone redraws in place", 203, {repeated(PGDN, 8), "0", ENTER}, 192},
    {"Esc after digits cancels", 203, {PGDN, "05", ESC}, 24},
    {"PgDn after a cancelled entry moves from the page on screen", 203, {PGDN, "05", ESC, PGDN}, 48},
    {"a letter before Enter is dropped", 203, {PGDN, "01x", ENTER}, 0},
    {"letters at the prompt, page 2", 203, {"0x2", ENTER}, 24},
    {"navigation keys at the prompt are scan codes, not moves", 203, {"0", PGDN, ENTER}, 0},
    {"Alt+B (scan code 30h) at the prompt is a 0", 203, {"0", ALT_B, "3", ENTER}, 48},
    {"a letter in the viewer changes nothing", 203, {PGDN, "a"}, 24},
    {"Ctrl-C in the viewer is an ordinary key", 203, {PGDN, CTRL_C}, 24},
};

}  // namespace viewer_cases
