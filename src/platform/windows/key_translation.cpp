// The PC keyboard BIOS's codes from Windows key events.
//
// Windows hands over the same set-1 scan code the BIOS reads from the keyboard, so the
// scan code names the PC key, and the PC keyboard's table gives what DOS delivers for it
// with the Shift, Ctrl and Alt held. Where that is a character, the console's own is taken
// instead: it follows the keyboard layout and Caps Lock, as a PC with its layout's driver
// would.
#include "platform/windows/key_translation.h"

#include "format/cp437.h"
#include "platform/pc/keyboard/keys.h"

namespace windows_keys {

namespace {

using pc::DosKey;
using pc::Key;

// A typed character as DOS delivers it: the control characters (Enter 0Dh, Ctrl+C 03h)
// as themselves, anything else as its code page 437 byte; none for what the PC lacks.
DosKey typed(char16_t c) {
    if (c < 0x20 || c == 0x7F) return pc::character(static_cast<uint8_t>(c));
    if (c >= 0xD800 && c <= 0xDFFF) return {};  // half of a pair: no PC character
    if (auto byte = cp437::fromUnicode(c)) return pc::character(*byte);
    return {};
}

bool isModifier(uint16_t virtualKey) {
    return virtualKey == VKEY_SHIFT || virtualKey == VKEY_CONTROL || virtualKey == VKEY_MENU ||
           virtualKey == VKEY_CAPITAL || virtualKey == VKEY_NUMLOCK || virtualKey == VKEY_SCROLL ||
           virtualKey == VKEY_LWIN || virtualKey == VKEY_RWIN || virtualKey == VKEY_APPS ||
           (virtualKey >= VKEY_LSHIFT && virtualKey <= VKEY_RMENU);
}

// The keypad's keys (not the grey cursor keys beside it): with NumLock they type digits,
// and with Alt they make the digits of a character code.
bool isKeypadKey(const ConsoleKey& key) {
    if (key.virtualKey >= VKEY_NUMPAD0 && key.virtualKey <= VKEY_NUMPAD9) return true;
    return !(key.controlKeys & STATE_ENHANCED) && key.scanCode >= static_cast<uint8_t>(Key::Home) &&
           key.scanCode <= static_cast<uint8_t>(Key::Del);
}

// The PC key of the event: the function keys and Esc by their virtual keys, which every
// console gives, the others by the scan code; null when the table has no such key.
const pc::KeyRow* pcKey(const ConsoleKey& key) {
    if (key.virtualKey >= VKEY_F1 && key.virtualKey <= VKEY_F12)
        return pc::findKey(pc::FUNCTION_KEYS[key.virtualKey - VKEY_F1]);
    if (key.virtualKey == VKEY_ESCAPE) return pc::findKey(Key::Esc);  // some consoles give it no scan code
    if (key.scanCode == 0 || key.scanCode > 0xFF) return nullptr;
    return pc::findKey(static_cast<uint8_t>(key.scanCode));
}

}  // namespace

DosKey translateKey(const ConsoleKey& key) {
    // A character typed as Alt and keypad digits arrives when Alt goes up.
    if (!key.keyDown) {
        if (key.virtualKey == VKEY_MENU && key.character != 0) return typed(key.character);
        return {};
    }
    if (key.virtualKey == VKEY_CANCEL) return pc::CTRL_BREAK;
    if (isModifier(key.virtualKey)) return {};

    const bool ctrl = key.controlKeys & (STATE_LEFT_CTRL | STATE_RIGHT_CTRL);
    const bool alt = key.controlKeys & (STATE_LEFT_ALT | STATE_RIGHT_ALT);
    if (alt && !ctrl && isKeypadKey(key)) return {};  // part of a character code being typed
    const pc::KeyRow* row = pcKey(key);
    // Ctrl and Alt together with a character are AltGr, which types it; so does the keypad
    // with NumLock, and a key the PC does not have.
    if (key.character != 0 && ((ctrl && alt) || isKeypadKey(key) || !row)) return typed(key.character);
    if (!row) return {};

    unsigned modifiers = (key.controlKeys & STATE_SHIFT ? pc::SHIFT : 0) | (ctrl ? pc::CTRL : 0) | (alt ? pc::ALT : 0);
    DosKey dos = pc::press(row->key, modifiers);
    if (dos.count == 1 && key.character != 0) return typed(key.character);
    return dos;
}

}  // namespace windows_keys
