// Console key events to the bytes DOS delivers for them: the PC key the event names, looked
// up in the PC keyboard's table (src/platform/pc/keyboard), or the character the console
// typed. Kept free of windows.h so that it is tested on any host.
#pragma once

#include <stdint.h>

#include "platform/pc/keyboard/dos_key.h"

namespace windows_keys {

// The fields of a KEY_EVENT_RECORD that decide the bytes.
struct ConsoleKey {
    bool keyDown = true;
    uint16_t virtualKey = 0;
    uint16_t scanCode = 0;    // wVirtualScanCode: the PC's set-1 scan code, without E0h
    char16_t character = 0;   // uChar.UnicodeChar; 0 for keys that give no character
    uint32_t controlKeys = 0; // dwControlKeyState
};

// The values of windows.h that the translation looks at (checked against it where the
// Windows viewer is built).
constexpr uint16_t VKEY_CANCEL = 0x03;  // Ctrl+Break
constexpr uint16_t VKEY_SHIFT = 0x10, VKEY_CONTROL = 0x11, VKEY_MENU = 0x12, VKEY_CAPITAL = 0x14;
constexpr uint16_t VKEY_ESCAPE = 0x1B;
constexpr uint16_t VKEY_LWIN = 0x5B, VKEY_RWIN = 0x5C, VKEY_APPS = 0x5D;
constexpr uint16_t VKEY_NUMPAD0 = 0x60, VKEY_NUMPAD9 = 0x69;
constexpr uint16_t VKEY_F1 = 0x70, VKEY_F10 = 0x79, VKEY_F11 = 0x7A, VKEY_F12 = 0x7B;
constexpr uint16_t VKEY_NUMLOCK = 0x90, VKEY_SCROLL = 0x91;
constexpr uint16_t VKEY_LSHIFT = 0xA0, VKEY_RMENU = 0xA5;
constexpr uint32_t STATE_RIGHT_ALT = 0x0001, STATE_LEFT_ALT = 0x0002, STATE_RIGHT_CTRL = 0x0004, STATE_LEFT_CTRL = 0x0008;
constexpr uint32_t STATE_SHIFT = 0x0010, STATE_ENHANCED = 0x0100;

// What one key event gives: up to two bytes (00h and a scan code), or none (a key going
// up, a Shift alone, a character that code page 437 lacks); Ctrl+Break is pc::CTRL_BREAK.
pc::DosKey translateKey(const ConsoleKey& key);

}  // namespace windows_keys
