// The one table of keys every target is held to. BIOS_CASES gives what the PC BIOS delivers
// for chosen keys, written out here (the enhanced keyboard's INT 16h codes, as DOS hands
// them on); forEveryPress walks every key of the PC keyboard's table with every mix of
// Shift, Ctrl and Alt. Each target's test makes its own events for these keys (a
// terminal's bytes, a console's key events, a browser's keydowns) and must get the same.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/pc/keyboard/keys.h"

namespace key_cases {

using pc::ALT;
using pc::CTRL;
using pc::SHIFT;

struct Press {
    pc::Key key;
    unsigned modifiers = 0;
};

struct BiosCase {
    const char* what;
    Press press;
    pc::DosKey dos;
};

inline const BiosCase BIOS_CASES[] = {
    // The viewer's keys.
    {"PgDn", {pc::Key::PgDn}, pc::extended(0x51)},
    {"PgUp", {pc::Key::PgUp}, pc::extended(0x49)},
    {"Up", {pc::Key::Up}, pc::extended(0x48)},
    {"Down", {pc::Key::Down}, pc::extended(0x50)},
    {"Home", {pc::Key::Home}, pc::extended(0x47)},
    {"End", {pc::Key::End}, pc::extended(0x4F)},
    {"Esc", {pc::Key::Esc}, pc::character(0x1B)},
    {"Enter", {pc::Key::Enter}, pc::character(0x0D)},
    {"a digit", {pc::Key::Digit7}, pc::character('7')},
    {"Shift leaves the grey cursor keys as they are", {pc::Key::PgDn, SHIFT}, pc::extended(0x51)},
    // Ctrl with the cursor keys: codes of their own.
    {"Ctrl+Up", {pc::Key::Up, CTRL}, pc::extended(0x8D)},
    {"Ctrl+Down", {pc::Key::Down, CTRL}, pc::extended(0x91)},
    {"Ctrl+Left", {pc::Key::Left, CTRL}, pc::extended(0x73)},
    {"Ctrl+Right", {pc::Key::Right, CTRL}, pc::extended(0x74)},
    {"Ctrl+Home", {pc::Key::Home, CTRL}, pc::extended(0x77)},
    {"Ctrl+End", {pc::Key::End, CTRL}, pc::extended(0x75)},
    {"Ctrl+PgUp", {pc::Key::PgUp, CTRL}, pc::extended(0x84)},
    {"Ctrl+PgDn", {pc::Key::PgDn, CTRL}, pc::extended(0x76)},
    {"Ctrl+Ins", {pc::Key::Ins, CTRL}, pc::extended(0x92)},
    {"Ctrl+Del", {pc::Key::Del, CTRL}, pc::extended(0x93)},
    // Alt with the cursor keys: 97h to A3h.
    {"Alt+Home", {pc::Key::Home, ALT}, pc::extended(0x97)},
    {"Alt+Up", {pc::Key::Up, ALT}, pc::extended(0x98)},
    {"Alt+PgUp", {pc::Key::PgUp, ALT}, pc::extended(0x99)},
    {"Alt+Left", {pc::Key::Left, ALT}, pc::extended(0x9B)},
    {"Alt+Right", {pc::Key::Right, ALT}, pc::extended(0x9D)},
    {"Alt+End", {pc::Key::End, ALT}, pc::extended(0x9F)},
    {"Alt+Down", {pc::Key::Down, ALT}, pc::extended(0xA0)},
    {"Alt+PgDn", {pc::Key::PgDn, ALT}, pc::extended(0xA1)},
    {"Alt+Ins", {pc::Key::Ins, ALT}, pc::extended(0xA2)},
    {"Alt+Del", {pc::Key::Del, ALT}, pc::extended(0xA3)},
    {"Ctrl+Alt+Up: the BIOS looks at Alt first", {pc::Key::Up, CTRL | ALT}, pc::extended(0x98)},
    {"Ctrl+Alt+Del restarts the PC: no key", {pc::Key::Del, CTRL | ALT}, {}},
    // The function keys.
    {"F1", {pc::Key::F1}, pc::extended(0x3B)},
    {"Shift+F1", {pc::Key::F1, SHIFT}, pc::extended(0x54)},
    {"Ctrl+F1", {pc::Key::F1, CTRL}, pc::extended(0x5E)},
    {"Alt+F1", {pc::Key::F1, ALT}, pc::extended(0x68)},
    {"Shift+F6 (59h, which the printer question takes for y)", {pc::Key::F6, SHIFT}, pc::extended(0x59)},
    {"F10", {pc::Key::F10}, pc::extended(0x44)},
    {"Alt+F10", {pc::Key::F10, ALT}, pc::extended(0x71)},
    {"F11", {pc::Key::F11}, pc::extended(0x85)},
    {"F12", {pc::Key::F12}, pc::extended(0x86)},
    {"Shift+F11", {pc::Key::F11, SHIFT}, pc::extended(0x87)},
    {"Ctrl+F12", {pc::Key::F12, CTRL}, pc::extended(0x8A)},
    {"Alt+F12", {pc::Key::F12, ALT}, pc::extended(0x8C)},
    // The keypad's 5 without NumLock.
    {"keypad 5", {pc::Key::Center}, pc::extended(0x4C)},
    {"Shift+keypad 5 types 5", {pc::Key::Center, SHIFT}, pc::character('5')},
    {"Ctrl+keypad 5", {pc::Key::Center, CTRL}, pc::extended(0x8F)},
    {"Alt+keypad 5 starts a character code: no key", {pc::Key::Center, ALT}, {}},
    // Keys of the main block with Shift, Ctrl or Alt.
    {"Shift+Tab", {pc::Key::Tab, SHIFT}, pc::extended(0x0F)},
    {"Ctrl+Tab", {pc::Key::Tab, CTRL}, pc::extended(0x94)},
    {"Alt+Tab", {pc::Key::Tab, ALT}, pc::extended(0xA5)},
    {"Backspace", {pc::Key::Backspace}, pc::character(0x08)},
    {"Ctrl+Backspace", {pc::Key::Backspace, CTRL}, pc::character(0x7F)},
    {"Alt+Backspace", {pc::Key::Backspace, ALT}, pc::extended(0x0E)},
    {"Ctrl+Enter", {pc::Key::Enter, CTRL}, pc::character(0x0A)},
    {"Alt+Enter", {pc::Key::Enter, ALT}, pc::extended(0x1C)},
    {"Alt+Esc", {pc::Key::Esc, ALT}, pc::extended(0x01)},
    {"Ctrl+C is the ordinary key 03h", {pc::Key::C, CTRL}, pc::character(0x03)},
    {"Ctrl+[ is Esc", {pc::Key::BracketLeft, CTRL}, pc::character(0x1B)},
    {"Ctrl+2 is 00h 03h", {pc::Key::Digit2, CTRL}, pc::extended(0x03)},
    {"Ctrl+6", {pc::Key::Digit6, CTRL}, pc::character(0x1E)},
    {"Ctrl+-", {pc::Key::Minus, CTRL}, pc::character(0x1F)},
    {"Ctrl+1 gives nothing", {pc::Key::Digit1, CTRL}, {}},
    {"Alt+Q", {pc::Key::Q, ALT}, pc::extended(0x10)},
    {"Alt+B (which the page prompt takes for 0)", {pc::Key::B, ALT}, pc::extended(0x30)},
    {"Alt+M", {pc::Key::M, ALT}, pc::extended(0x32)},
    {"Alt+1", {pc::Key::Digit1, ALT}, pc::extended(0x78)},
    {"Alt+0", {pc::Key::Digit0, ALT}, pc::extended(0x81)},
    {"Alt+-", {pc::Key::Minus, ALT}, pc::extended(0x82)},
    {"Alt+=", {pc::Key::Equal, ALT}, pc::extended(0x83)},
    {"Alt+;", {pc::Key::Semicolon, ALT}, pc::extended(0x27)},
    {"Alt+] (scan code 1Bh, which ends the viewer as Esc does)", {pc::Key::BracketRight, ALT}, pc::extended(0x1B)},
    {"Alt+Space is a space", {pc::Key::Space, ALT}, pc::character(' ')},
    {"q", {pc::Key::Q}, pc::character('q')},
    {"Shift+Q", {pc::Key::Q, SHIFT}, pc::character('Q')},
};

// Keys one after another as DOS delivers them, with text typed between them:
// keys({pc::ESC, pc::PGDN, "34"}).
struct KeyBytes {
    KeyBytes(const pc::DosKey& key) : bytes(key.text()) {}
    KeyBytes(std::string_view text) : bytes(text) {}
    KeyBytes(const char* text) : bytes(text) {}
    std::string_view bytes;
};
inline std::string keys(std::initializer_list<KeyBytes> parts) {
    std::string out;
    for (const KeyBytes& part : parts) out += part.bytes;
    return out;
}

// The mixes of Shift, Ctrl and Alt a host can report.
inline constexpr unsigned MODIFIER_SETS[] = {0, SHIFT, CTRL, ALT,
                                             SHIFT | CTRL, SHIFT | ALT, CTRL | ALT, SHIFT | CTRL | ALT};

// "Ctrl+Alt+Delete": the modifiers and the key's name in the table.
inline std::string describe(Press press) {
    std::string out;
    if (press.modifiers & SHIFT) out += "Shift+";
    if (press.modifiers & CTRL) out += "Ctrl+";
    if (press.modifiers & ALT) out += "Alt+";
    const pc::KeyRow* row = pc::findKey(press.key);
    return out + (row ? row->name : "(no key)");
}

// Every key of the table with every mix of modifiers, and what DOS delivers for it.
template <class Check>
void forEveryPress(Check check) {
    for (const pc::KeyRow& row : pc::KEY_TABLE)
        for (unsigned modifiers : MODIFIER_SETS) check(Press{row.key, modifiers}, pc::press(row.key, modifiers));
}

}  // namespace key_cases
