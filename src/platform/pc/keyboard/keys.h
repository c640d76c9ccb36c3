// The PC's keyboard as the BIOS reads it: each key, and the INT 16h code it gives alone and
// with Shift, Ctrl or Alt (the IBM PC/AT enhanced keyboard, read with INT 16h function
// 10h as DOS does on such a keyboard). Every host translates its own key events into
// these keys; the web page gets the same table printed as JavaScript.
#pragma once

#include <stdint.h>

#include "platform/pc/keyboard/dos_key.h"

namespace pc {

// A key by its make code (scan code set 1), which is how the BIOS knows it. The grey cursor
// keys and the keypad's share their codes, as they share what DOS delivers for them.
enum class Key : uint8_t {
    Esc = 0x01,
    Digit1 = 0x02, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
    Minus = 0x0C, Equal, Backspace, Tab,
    Q = 0x10, W, E, R, T, Y, U, I, O, P, BracketLeft, BracketRight, Enter,
    A = 0x1E, S, D, F, G, H, J, K, L, Semicolon, Quote, Backquote,
    Backslash = 0x2B, Z, X, C, V, B, N, M, Comma, Period, Slash,
    Space = 0x39,
    F1 = 0x3B, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    Home = 0x47, Up, PgUp, Left = 0x4B, Center, Right, End = 0x4F, Down, PgDn, Ins, Del,
    F11 = 0x57, F12,
};

inline constexpr Key FUNCTION_KEYS[] = {Key::F1, Key::F2, Key::F3, Key::F4,  Key::F5,  Key::F6,
                                        Key::F7, Key::F8, Key::F9, Key::F10, Key::F11, Key::F12};

// Which of a row's codes a key gives: the BIOS looks at Alt first, then Ctrl, then Shift.
enum class ShiftState : uint8_t { Plain, Shift, Ctrl, Alt };

// The shift keys held with a key, as a host reports them.
enum Modifier : uint8_t { SHIFT = 1, CTRL = 2, ALT = 4 };

struct KeyRow {
    Key key;
    // The key's name as browsers give its place on the keyboard (KeyboardEvent.code, which
    // names the keys of the US PC keyboard); the web page looks keys up by it. Held in the
    // row, so that the table is plain data, with no pointer to relocate where it is loaded.
    char name[13];
    // The INT 16h code (scan code * 100h + character) for each ShiftState; 0: none. DOS
    // delivers a code with a character as that character, any other as 00h and its scan code.
    uint16_t codes[4];
};

// The table, one row per key in the order of the keys' codes: plain, Shift, Ctrl, Alt.
// Alt with a key the BIOS marks as an enhanced-keyboard combination (Alt+Esc, Alt with the
// punctuation keys) is given here as function 10h returns it, with the character 00h.
inline constexpr KeyRow KEY_TABLE[] = {
    {Key::Esc, "Escape", {0x011B, 0x011B, 0x011B, 0x0100}},
    {Key::Digit1, "Digit1", {0x0231, 0x0221, 0x0000, 0x7800}},
    {Key::Digit2, "Digit2", {0x0332, 0x0340, 0x0300, 0x7900}},
    {Key::Digit3, "Digit3", {0x0433, 0x0423, 0x0000, 0x7A00}},
    {Key::Digit4, "Digit4", {0x0534, 0x0524, 0x0000, 0x7B00}},
    {Key::Digit5, "Digit5", {0x0635, 0x0625, 0x0000, 0x7C00}},
    {Key::Digit6, "Digit6", {0x0736, 0x075E, 0x071E, 0x7D00}},
    {Key::Digit7, "Digit7", {0x0837, 0x0826, 0x0000, 0x7E00}},
    {Key::Digit8, "Digit8", {0x0938, 0x092A, 0x0000, 0x7F00}},
    {Key::Digit9, "Digit9", {0x0A39, 0x0A28, 0x0000, 0x8000}},
    {Key::Digit0, "Digit0", {0x0B30, 0x0B29, 0x0000, 0x8100}},
    {Key::Minus, "Minus", {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}},
    {Key::Equal, "Equal", {0x0D3D, 0x0D2B, 0x0000, 0x8300}},
    {Key::Backspace, "Backspace", {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},
    {Key::Tab, "Tab", {0x0F09, 0x0F00, 0x9400, 0xA500}},
    {Key::Q, "KeyQ", {0x1071, 0x1051, 0x1011, 0x1000}},
    {Key::W, "KeyW", {0x1177, 0x1157, 0x1117, 0x1100}},
    {Key::E, "KeyE", {0x1265, 0x1245, 0x1205, 0x1200}},
    {Key::R, "KeyR", {0x1372, 0x1352, 0x1312, 0x1300}},
    {Key::T, "KeyT", {0x1474, 0x1454, 0x1414, 0x1400}},
    {Key::Y, "KeyY", {0x1579, 0x1559, 0x1519, 0x1500}},
    {Key::U, "KeyU", {0x1675, 0x1655, 0x1615, 0x1600}},
    {Key::I, "KeyI", {0x1769, 0x1749, 0x1709, 0x1700}},
    {Key::O, "KeyO", {0x186F, 0x184F, 0x180F, 0x1800}},
    {Key::P, "KeyP", {0x1970, 0x1950, 0x1910, 0x1900}},
    {Key::BracketLeft, "BracketLeft", {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00}},
    {Key::BracketRight, "BracketRight", {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00}},
    {Key::Enter, "Enter", {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}},
    {Key::A, "KeyA", {0x1E61, 0x1E41, 0x1E01, 0x1E00}},
    {Key::S, "KeyS", {0x1F73, 0x1F53, 0x1F13, 0x1F00}},
    {Key::D, "KeyD", {0x2064, 0x2044, 0x2004, 0x2000}},
    {Key::F, "KeyF", {0x2166, 0x2146, 0x2106, 0x2100}},
    {Key::G, "KeyG", {0x2267, 0x2247, 0x2207, 0x2200}},
    {Key::H, "KeyH", {0x2368, 0x2348, 0x2308, 0x2300}},
    {Key::J, "KeyJ", {0x246A, 0x244A, 0x240A, 0x2400}},
    {Key::K, "KeyK", {0x256B, 0x254B, 0x250B, 0x2500}},
    {Key::L, "KeyL", {0x266C, 0x264C, 0x260C, 0x2600}},
    {Key::Semicolon, "Semicolon", {0x273B, 0x273A, 0x0000, 0x2700}},
    {Key::Quote, "Quote", {0x2827, 0x2822, 0x0000, 0x2800}},
    {Key::Backquote, "Backquote", {0x2960, 0x297E, 0x0000, 0x2900}},
    {Key::Backslash, "Backslash", {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00}},
    {Key::Z, "KeyZ", {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00}},
    {Key::X, "KeyX", {0x2D78, 0x2D58, 0x2D18, 0x2D00}},
    {Key::C, "KeyC", {0x2E63, 0x2E43, 0x2E03, 0x2E00}},
    {Key::V, "KeyV", {0x2F76, 0x2F56, 0x2F16, 0x2F00}},
    {Key::B, "KeyB", {0x3062, 0x3042, 0x3002, 0x3000}},
    {Key::N, "KeyN", {0x316E, 0x314E, 0x310E, 0x3100}},
    {Key::M, "KeyM", {0x326D, 0x324D, 0x320D, 0x3200}},
    {Key::Comma, "Comma", {0x332C, 0x333C, 0x0000, 0x3300}},
    {Key::Period, "Period", {0x342E, 0x343E, 0x0000, 0x3400}},
    {Key::Slash, "Slash", {0x352F, 0x353F, 0x0000, 0x3500}},
    {Key::Space, "Space", {0x3920, 0x3920, 0x3920, 0x3920}},
    {Key::F1, "F1", {0x3B00, 0x5400, 0x5E00, 0x6800}},
    {Key::F2, "F2", {0x3C00, 0x5500, 0x5F00, 0x6900}},
    {Key::F3, "F3", {0x3D00, 0x5600, 0x6000, 0x6A00}},
    {Key::F4, "F4", {0x3E00, 0x5700, 0x6100, 0x6B00}},
    {Key::F5, "F5", {0x3F00, 0x5800, 0x6200, 0x6C00}},
    {Key::F6, "F6", {0x4000, 0x5900, 0x6300, 0x6D00}},
    {Key::F7, "F7", {0x4100, 0x5A00, 0x6400, 0x6E00}},
    {Key::F8, "F8", {0x4200, 0x5B00, 0x6500, 0x6F00}},
    {Key::F9, "F9", {0x4300, 0x5C00, 0x6600, 0x7000}},
    {Key::F10, "F10", {0x4400, 0x5D00, 0x6700, 0x7100}},
    {Key::Home, "Home", {0x4700, 0x4700, 0x7700, 0x9700}},
    {Key::Up, "ArrowUp", {0x4800, 0x4800, 0x8D00, 0x9800}},
    {Key::PgUp, "PageUp", {0x4900, 0x4900, 0x8400, 0x9900}},
    {Key::Left, "ArrowLeft", {0x4B00, 0x4B00, 0x7300, 0x9B00}},
    {Key::Center, "Numpad5", {0x4C00, 0x4C35, 0x8F00, 0x0000}},
    {Key::Right, "ArrowRight", {0x4D00, 0x4D00, 0x7400, 0x9D00}},
    {Key::End, "End", {0x4F00, 0x4F00, 0x7500, 0x9F00}},
    {Key::Down, "ArrowDown", {0x5000, 0x5000, 0x9100, 0xA000}},
    {Key::PgDn, "PageDown", {0x5100, 0x5100, 0x7600, 0xA100}},
    {Key::Ins, "Insert", {0x5200, 0x5200, 0x9200, 0xA200}},
    {Key::Del, "Delete", {0x5300, 0x5300, 0x9300, 0xA300}},
    {Key::F11, "F11", {0x8500, 0x8700, 0x8900, 0x8B00}},
    {Key::F12, "F12", {0x8600, 0x8800, 0x8A00, 0x8C00}},
};

// The codes alone, by make code (all 0 for a code that names no key): what a host looks up
// at run time, a quarter the size of the table with its names.
constexpr unsigned KEY_CODE_COUNT = static_cast<unsigned>(Key::F12) + 1;
struct KeyCodes {
    uint16_t codes[KEY_CODE_COUNT][4];
};
inline constexpr KeyCodes KEY_CODES = [] {
    KeyCodes table{};
    for (const KeyRow& row : KEY_TABLE)
        for (unsigned state = 0; state < 4; ++state) table.codes[static_cast<unsigned>(row.key)][state] = row.codes[state];
    return table;
}();
// keyTyping looks through KEY_CODES by make code and finds the key the table's order gives.
static_assert([] {
    for (size_t i = 1; i < sizeof KEY_TABLE / sizeof KEY_TABLE[0]; ++i)
        if (KEY_TABLE[i - 1].key >= KEY_TABLE[i].key) return false;
    return true;
}(), "KEY_TABLE runs by make code");

// The row of this key, or null for a code that names no key of the table.
constexpr const KeyRow* findKey(uint8_t scanCode) {
    for (const KeyRow& row : KEY_TABLE)
        if (static_cast<uint8_t>(row.key) == scanCode) return &row;
    return nullptr;
}
constexpr const KeyRow* findKey(Key key) { return findKey(static_cast<uint8_t>(key)); }

constexpr ShiftState shiftState(unsigned modifiers) {
    if (modifiers & ALT) return ShiftState::Alt;
    if (modifiers & CTRL) return ShiftState::Ctrl;
    return modifiers & SHIFT ? ShiftState::Shift : ShiftState::Plain;
}

// What DOS delivers for this key with these modifiers: nothing for a combination the BIOS
// gives no code for, and for Ctrl+Alt+Del, which restarts the PC.
constexpr DosKey press(Key key, unsigned modifiers = 0) {
    const unsigned code = static_cast<unsigned>(key);
    if (code >= KEY_CODE_COUNT || (key == Key::Del && (modifiers & CTRL) && (modifiers & ALT))) return DosKey{};
    return fromBiosCode(KEY_CODES.codes[code][static_cast<unsigned>(shiftState(modifiers))]);
}

// The key that types this character without Shift, with Shift or with Ctrl (a control
// character) on a US keyboard, in that order of preference; false when no key does.
bool keyTyping(uint8_t character, Key& key, ShiftState& state);

// The keys the viewer acts on, as DOS delivers them.
inline constexpr DosKey PGDN = press(Key::PgDn), PGUP = press(Key::PgUp), UP = press(Key::Up),
                        DOWN = press(Key::Down), HOME = press(Key::Home), END = press(Key::End),
                        ESC = press(Key::Esc), ENTER = press(Key::Enter);

}  // namespace pc
