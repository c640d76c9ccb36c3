// The escape sequences of xterm, tmux, rxvt and the Linux console, as DOS key bytes.
#include "platform/native/terminal/key_decoder.h"

namespace terminal {

namespace {

constexpr uint8_t ESC = 0x1B;

// Keys that terminals announce with a sequence, and the scan codes DOS delivers for
// them alone and with Shift, Ctrl or Alt held (0: DOS's standard keyboard read gives
// nothing for that combination, so neither do we).
struct ScanCodes {
    uint8_t plain, shift, ctrl, alt;
};

enum Named : uint8_t { UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL, CENTER, F1 };

constexpr ScanCodes SCAN_CODES[] = {
    {0x48, 0x48, 0x00, 0x00},  // Up
    {0x50, 0x50, 0x00, 0x00},  // Down
    {0x4B, 0x4B, 0x73, 0x00},  // Left
    {0x4D, 0x4D, 0x74, 0x00},  // Right
    {0x47, 0x47, 0x77, 0x00},  // Home
    {0x4F, 0x4F, 0x75, 0x00},  // End
    {0x49, 0x49, 0x84, 0x00},  // PgUp
    {0x51, 0x51, 0x76, 0x00},  // PgDn
    {0x52, 0x52, 0x00, 0x00},  // Ins
    {0x53, 0x53, 0x00, 0x00},  // Del
    {0x00, 0x00, 0x00, 0x00},  // keypad 5 without NumLock: nothing on a PC keyboard
    {0x3B, 0x54, 0x5E, 0x68},  // F1; F2 to F10 follow in steps of one
    {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
};

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_META = 8;

DosKey ordinary(uint8_t code) {
    DosKey key;
    key.status = DosKey::Status::Key;
    key.count = 1;
    key.bytes[0] = code;
    return key;
}

DosKey extended(uint8_t scanCode) {
    if (scanCode == 0) return DosKey{};
    DosKey key;
    key.status = DosKey::Status::Key;
    key.count = 2;
    key.bytes[1] = scanCode;
    return key;
}

DosKey nothing() { return DosKey{}; }

DosKey named(unsigned index, int modifierParameter) {
    const ScanCodes& codes = SCAN_CODES[index];
    int mods = modifierParameter > 1 ? modifierParameter - 1 : 0;
    if (mods & MOD_META) mods = (mods & ~MOD_META) | MOD_ALT;
    if ((mods & MOD_CTRL) && (mods & MOD_ALT)) return nothing();
    if (mods & MOD_CTRL) return extended(codes.ctrl);
    if (mods & MOD_ALT) return extended(codes.alt);
    if (mods & MOD_SHIFT) return extended(codes.shift);
    return extended(codes.plain);
}

// The number of the VT220-style "CSI n ~" keys.
int tildeKey(int number) {
    switch (number) {
    case 1: case 7: return HOME;  // 7: rxvt
    case 2: return INS;
    case 3: return DEL;
    case 4: case 8: return END;   // 8: rxvt
    case 5: return PGUP;
    case 6: return PGDN;
    case 11: case 12: case 13: case 14: case 15: return F1 + number - 11;
    case 17: case 18: case 19: case 20: case 21: return F1 + 5 + number - 17;
    case 23: case 24: return F1 + 10 + number - 23;
    default: return -1;
    }
}

// The final letter of "CSI A" and "SS3 A" style keys, the same in both.
int letterKey(uint8_t final) {
    switch (final) {
    case 'A': return UP;
    case 'B': return DOWN;
    case 'C': return RIGHT;
    case 'D': return LEFT;
    case 'H': return HOME;
    case 'F': return END;
    case 'E': return CENTER;
    case 'P': case 'Q': case 'R': case 'S': return F1 + final - 'P';
    default: return -1;
    }
}

// Alt with a letter or digit: DOS gives 00h and the key's scan code.
uint8_t altScanCode(uint8_t character) {
    static constexpr char ROWS[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr uint8_t ROW_START[] = {0x10, 0x1E, 0x2C};
    if (character >= 'A' && character <= 'Z') character = static_cast<uint8_t>(character - 'A' + 'a');
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned i = 0; ROWS[row][i]; ++i)
            if (ROWS[row][i] == character) return static_cast<uint8_t>(ROW_START[row] + i);
    if (character >= '1' && character <= '9') return static_cast<uint8_t>(0x78 + character - '1');
    if (character == '0') return 0x81;
    if (character == '-') return 0x82;
    if (character == '=') return 0x83;
    return 0;
}

}  // namespace

int KeyDecoder::readFirst(ByteSource& source) {
    if (pushedBack_ >= 0) {
        int byte = pushedBack_;
        pushedBack_ = -1;
        return byte;
    }
    return source.read(-1);
}

int KeyDecoder::readMore(ByteSource& source) { return source.read(options_.sequenceTimeoutMs); }

int KeyDecoder::readAfterEscape(ByteSource& source) { return source.read(options_.escapeTimeoutMs); }

DosKey KeyDecoder::next(ByteSource& source) {
    int first = readFirst(source);
    if (first == ByteSource::WOKEN) return DosKey{DosKey::Status::Woken, 0, {0, 0}};
    if (first < 0) return DosKey{DosKey::Status::Ended, 0, {0, 0}};
    uint8_t byte = static_cast<uint8_t>(first);
    if (byte == ESC) return afterEscape(source);
    // Ctrl-@ (or Ctrl-Space) sends NUL; a bare 00h would make DOS's reader take the next
    // key for a scan code, so it is given as DOS gives Ctrl-2: 00h 03h.
    if (byte == 0x00) return extended(0x03);
    // The Backspace key of a terminal sends DEL; a PC keyboard gives 08h for it.
    if (byte == 0x7F) return ordinary(0x08);
    if (byte >= 0x80 && options_.utf8) return utf8Character(source, byte);
    return ordinary(byte);
}

DosKey KeyDecoder::afterEscape(ByteSource& source) {
    int byte = readAfterEscape(source);
    if (byte == ByteSource::TIMED_OUT || byte == ByteSource::ENDED) return ordinary(ESC);
    if (byte == '[' || byte == 'O') return controlSequence(source, static_cast<uint8_t>(byte));
    if (byte == ESC) {
        // Esc pressed twice quickly: the first one is a key of its own.
        pushedBack_ = ESC;
        return ordinary(ESC);
    }
    // Esc then a character is how terminals send Alt with that character.
    return extended(altScanCode(static_cast<uint8_t>(byte)));
}

// ESC [ and ESC O sequences: parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, then
// one final byte 40h-7Eh. Whatever does not name a key is read to its end and dropped.
DosKey KeyDecoder::controlSequence(ByteSource& source, uint8_t introducer) {
    constexpr unsigned MAX_PARAMETERS = 4;
    int parameters[MAX_PARAMETERS] = {0, 0, 0, 0};
    unsigned count = 0;
    bool sawDigit = false, privateMarker = false, intermediate = false;
    for (;;) {
        int next = readMore(source);
        if (next < 0) return nothing();  // cut off: drop what came
        uint8_t byte = static_cast<uint8_t>(next);
        if (byte >= '0' && byte <= '9') {
            if (count < MAX_PARAMETERS && parameters[count] < 10000)
                parameters[count] = parameters[count] * 10 + (byte - '0');
            sawDigit = true;
        } else if (byte == ';' || byte == ':') {
            if (count < MAX_PARAMETERS) ++count;
        } else if (byte >= 0x3C && byte <= 0x3F) {
            privateMarker = true;  // < = > ?: replies and private keys, none of ours
        } else if (byte >= 0x20 && byte <= 0x2F) {
            intermediate = true;
        } else if (byte >= 0x40 && byte <= 0x7E) {
            if (introducer == '[' && byte == '[' && !sawDigit && count == 0) {
                // The Linux console's F1 to F5: ESC [ [ A to E.
                int letter = readMore(source);
                if (letter >= 'A' && letter <= 'E') return named(F1 + static_cast<unsigned>(letter - 'A'), 0);
                return nothing();
            }
            unsigned given = sawDigit || count ? count + 1 : 0;  // parameters present
            // A key has at most its number and its modifiers; anything else is a report
            // or a key of some other terminal.
            if (privateMarker || intermediate || given > 2) return nothing();
            int first = given > 0 ? parameters[0] : 0;
            int second = given > 1 ? parameters[1] : 0;
            if (introducer == 'O') {
                // Some terminals put the modifier right after SS3 (ESC O 5 P).
                int modifier = first;
                if (byte == 'M') return ordinary(0x0D);  // keypad Enter
                if (byte >= 'j' && byte <= 'y') {
                    // The numeric keypad in application mode: its characters, as DOS
                    // gives them with NumLock on.
                    static constexpr char KEYPAD[] = "*+,-./0123456789";
                    return ordinary(static_cast<uint8_t>(KEYPAD[byte - 'j']));
                }
                if (byte == 'X') return ordinary('=');
                if (byte >= 'a' && byte <= 'd') {
                    // rxvt's Ctrl with the arrows.
                    static constexpr uint8_t ARROWS[] = {UP, DOWN, RIGHT, LEFT};
                    return named(ARROWS[byte - 'a'], 1 + MOD_CTRL);
                }
                int key = letterKey(byte);
                return key < 0 ? nothing() : named(static_cast<unsigned>(key), modifier);
            }
            switch (byte) {
            case '~': case '^': case '$': case '@': {
                int key = tildeKey(first);
                if (key < 0) return nothing();
                int modifier = second;
                if (byte == '^') modifier = 1 + MOD_CTRL;  // rxvt
                if (byte == '$') modifier = 1 + MOD_SHIFT;
                if (byte == '@') modifier = 1 + MOD_CTRL + MOD_SHIFT;
                return named(static_cast<unsigned>(key), modifier);
            }
            case 'Z': return extended(0x0F);  // Shift-Tab
            case 'a': case 'b': case 'c': case 'd': {
                // rxvt's Shift with the arrows.
                static constexpr uint8_t ARROWS[] = {UP, DOWN, RIGHT, LEFT};
                return named(ARROWS[byte - 'a'], 1 + MOD_SHIFT);
            }
            default: {
                int key = letterKey(byte);
                // "CSI 1 ; 5 A": the first parameter is 1, the second the modifiers.
                return key < 0 ? nothing() : named(static_cast<unsigned>(key), second);
            }
            }
        } else {
            // A control byte inside a sequence: the sequence was cut off; the byte starts
            // the next key.
            pushedBack_ = byte;
            return nothing();
        }
    }
}

DosKey KeyDecoder::utf8Character(ByteSource& source, uint8_t lead) {
    unsigned more;
    uint32_t codePoint;
    if (lead >= 0xC2 && lead <= 0xDF) more = 1, codePoint = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) more = 2, codePoint = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) more = 3, codePoint = lead & 0x07u;
    else return nothing();
    for (unsigned i = 0; i < more; ++i) {
        int next = readMore(source);
        if (next < 0) return nothing();
        if ((next & 0xC0) != 0x80) {
            pushedBack_ = next;
            return nothing();
        }
        codePoint = codePoint << 6 | (static_cast<uint32_t>(next) & 0x3Fu);
    }
    int cp437 = options_.toCp437 ? options_.toCp437(codePoint) : -1;
    // 00h would announce an extended key; a character without a code page 437 form is
    // not a key DOS could deliver.
    if (cp437 <= 0) return nothing();
    return ordinary(static_cast<uint8_t>(cp437));
}

}  // namespace terminal
