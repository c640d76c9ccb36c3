// The PC keyboard BIOS's codes from Windows key events.
//
// Windows hands over the same set-1 scan code the BIOS reads from the keyboard, so an
// extended key is 00h and that code. Where the BIOS gives a key with Shift, Ctrl or Alt a
// code of its own (the function keys, Ctrl with the cursor keys, Alt with a letter or a
// digit) the same code is made here, so that the viewer sees what it would see under DOS.
#include "platform/windows/key_translation.h"

#include "format/cp437.h"

namespace windows_keys {

namespace {

// Scan codes of the keys named below (set 1).
constexpr uint8_t SCAN_1 = 0x02, SCAN_EQUALS = 0x0D;
constexpr uint8_t SCAN_HOME = 0x47, SCAN_UP = 0x48, SCAN_PGUP = 0x49, SCAN_LEFT = 0x4B, SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_END = 0x4F, SCAN_DOWN = 0x50, SCAN_PGDN = 0x51, SCAN_INSERT = 0x52, SCAN_DELETE = 0x53;

DosKey character(uint8_t byte) {
    DosKey key;
    key.bytes[0] = byte;
    key.count = 1;
    return key;
}

// A typed character as DOS delivers it: the control characters (Enter 0Dh, Ctrl+C 03h)
// as themselves, anything else as its code page 437 byte; none for what the PC lacks.
DosKey typed(char16_t c) {
    if (c < 0x20 || c == 0x7F) return character(static_cast<uint8_t>(c));
    if (c >= 0xD800 && c <= 0xDFFF) return {};  // half of a pair: no PC character
    if (auto byte = cp437::fromUnicode(c)) return character(*byte);
    return {};
}

DosKey extended(uint8_t code) {
    DosKey key;
    key.bytes[1] = code;
    key.count = 2;
    return key;
}

bool isModifier(uint16_t virtualKey) {
    return virtualKey == VKEY_SHIFT || virtualKey == VKEY_CONTROL || virtualKey == VKEY_MENU ||
           virtualKey == VKEY_CAPITAL || virtualKey == VKEY_NUMLOCK || virtualKey == VKEY_SCROLL ||
           virtualKey == VKEY_LWIN || virtualKey == VKEY_RWIN || virtualKey == VKEY_APPS ||
           (virtualKey >= VKEY_LSHIFT && virtualKey <= VKEY_RMENU);
}

// The keypad's keys without NumLock, which Alt turns into the digits of a character code.
bool isKeypadKey(const ConsoleKey& key) {
    if (key.virtualKey >= VKEY_NUMPAD0 && key.virtualKey <= VKEY_NUMPAD9) return true;
    return !(key.controlKeys & STATE_ENHANCED) && key.scanCode >= SCAN_HOME && key.scanCode <= SCAN_DELETE;
}

// F1 to F12: the BIOS codes alone and with Shift, Ctrl and Alt.
uint8_t functionKeyCode(uint16_t virtualKey, bool shift, bool ctrl, bool alt) {
    if (virtualKey <= VKEY_F10) {
        uint8_t index = static_cast<uint8_t>(virtualKey - VKEY_F1);
        if (alt) return static_cast<uint8_t>(0x68 + index);
        if (ctrl) return static_cast<uint8_t>(0x5E + index);
        if (shift) return static_cast<uint8_t>(0x54 + index);
        return static_cast<uint8_t>(0x3B + index);
    }
    uint8_t index = static_cast<uint8_t>(virtualKey - VKEY_F11);
    if (alt) return static_cast<uint8_t>(0x8B + index);
    if (ctrl) return static_cast<uint8_t>(0x89 + index);
    if (shift) return static_cast<uint8_t>(0x87 + index);
    return static_cast<uint8_t>(0x85 + index);
}

// Ctrl with a cursor key: the BIOS's own codes (Ctrl+PgDn is 76h, not PgDn's 51h).
uint8_t ctrlCursorCode(uint8_t scanCode) {
    switch (scanCode) {
    case SCAN_HOME: return 0x77;
    case SCAN_UP: return 0x8D;
    case SCAN_PGUP: return 0x84;
    case SCAN_LEFT: return 0x73;
    case SCAN_RIGHT: return 0x74;
    case SCAN_END: return 0x75;
    case SCAN_DOWN: return 0x91;
    case SCAN_PGDN: return 0x76;
    case SCAN_INSERT: return 0x92;
    case SCAN_DELETE: return 0x93;
    default: return scanCode;
    }
}

}  // namespace

DosKey translateKey(const ConsoleKey& key) {
    // A character typed as Alt and keypad digits arrives when Alt goes up.
    if (!key.keyDown) {
        if (key.virtualKey == VKEY_MENU && key.character != 0) return typed(key.character);
        return {};
    }
    if (key.virtualKey == VKEY_CANCEL) {
        DosKey brk = extended(0x00);
        brk.breakKey = true;
        return brk;
    }
    // Esc by its key: some consoles give it no character.
    if (key.virtualKey == VKEY_ESCAPE) return character(0x1B);
    if (isModifier(key.virtualKey)) return {};

    const bool shift = key.controlKeys & STATE_SHIFT;
    const bool ctrl = key.controlKeys & (STATE_LEFT_CTRL | STATE_RIGHT_CTRL);
    const bool alt = key.controlKeys & (STATE_LEFT_ALT | STATE_RIGHT_ALT);
    if (key.virtualKey >= VKEY_F1 && key.virtualKey <= VKEY_F12)
        return extended(functionKeyCode(key.virtualKey, shift, ctrl, alt));

    // Alt without Ctrl (Ctrl and Alt together are AltGr, which types characters).
    if (alt && !ctrl) {
        if (isKeypadKey(key)) return {};  // part of a character code being typed
        uint8_t scan = static_cast<uint8_t>(key.scanCode);
        if (scan >= SCAN_1 && scan <= SCAN_EQUALS) return extended(static_cast<uint8_t>(scan - SCAN_1 + 0x78));
        char16_t c = key.character;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return extended(scan);
        return {};
    }

    if (key.character != 0) return typed(key.character);
    if (key.scanCode == 0 || key.scanCode > 0xFF) return {};  // a key the console could not name
    uint8_t scan = static_cast<uint8_t>(key.scanCode);
    return extended(ctrl ? ctrlCursorCode(scan) : scan);
}

}  // namespace windows_keys
