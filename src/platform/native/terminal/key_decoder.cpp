// The escape sequences of xterm, tmux, rxvt and the Linux console, as the PC keys they stand for.
#include "platform/native/terminal/key_decoder.h"

#include <string.h>

#include <optional>

#include "platform/pc/keyboard/keys.h"

namespace terminal {

namespace {

using pc::DosKey;
using pc::Key;

constexpr uint8_t ESC = 0x1B;

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_META = 8;

// rxvt's arrows with Shift or Ctrl, by the letters a to d.
constexpr Key RXVT_ARROWS[] = {Key::Up, Key::Down, Key::Right, Key::Left};

DosKey nothing() { return DosKey{}; }

// A key that a terminal names by a sequence, with xterm's modifier parameter (0 or 1:
// none); Meta counts as Alt.
DosKey named(Key key, int modifierParameter) {
    if (modifierParameter > 16) return nothing();  // more than the four bits: no key's
    int mods = modifierParameter > 1 ? modifierParameter - 1 : 0;
    unsigned modifiers = 0;
    if (mods & MOD_SHIFT) modifiers |= pc::SHIFT;
    if (mods & MOD_CTRL) modifiers |= pc::CTRL;
    if (mods & (MOD_ALT | MOD_META)) modifiers |= pc::ALT;
    return pc::press(key, modifiers);
}

constexpr Key NONE = Key{};  // no key has scan code 0

// The key at index in a table of keys, where there is one.
std::optional<Key> keyIn(const Key* table, unsigned size, int index) {
    if (index < 0 || static_cast<unsigned>(index) >= size || table[index] == NONE) return std::nullopt;
    return table[index];
}

// The keys of the VT220-style "CSI n ~", by n (7 and 8: rxvt's Home and End). A table
// weighs less than the switch it stands for.
constexpr Key TILDE_KEYS[] = {
    NONE,     Key::Home, Key::Ins, Key::Del, Key::End, Key::PgUp, Key::PgDn, Key::Home, Key::End, NONE, NONE,
    Key::F1,  Key::F2,   Key::F3,  Key::F4,  Key::F5,  NONE,      Key::F6,   Key::F7,   Key::F8,  Key::F9,
    Key::F10, NONE,      Key::F11, Key::F12,
};
static_assert(TILDE_KEYS[11] == pc::FUNCTION_KEYS[0] && TILDE_KEYS[24] == pc::FUNCTION_KEYS[11]);

std::optional<Key> tildeKey(int number) { return keyIn(TILDE_KEYS, sizeof TILDE_KEYS, number); }

// The final letter of "CSI A" and "SS3 A" style keys, the same in both, from A to S (E:
// the keypad's 5 without NumLock).
constexpr Key LETTER_KEYS[] = {
    Key::Up, Key::Down, Key::Right, Key::Left, Key::Center, Key::End, NONE, Key::Home, NONE, NONE,
    NONE,    NONE,      NONE,       NONE,      NONE,        Key::F1,  Key::F2, Key::F3,  Key::F4,
};

std::optional<Key> letterKey(uint8_t final) { return keyIn(LETTER_KEYS, sizeof LETTER_KEYS, final - 'A'); }

DosKey namedOrNothing(std::optional<Key> key, int modifierParameter) {
    return key ? named(*key, modifierParameter) : nothing();
}

// Esc then a character is how terminals send Alt with the key that types that character
// (NUL: Ctrl-2).
DosKey withAlt(uint8_t character) {
    Key key = Key::Digit2;
    pc::ShiftState state;
    if (character != 0 && !pc::keyTyping(character, key, state)) return nothing();
    return pc::press(key, pc::ALT);
}

}  // namespace

bool EntryKeys::add(const char* text, pc::Key named) {
    if (!text || text[0] != ESC || text[1] == '\0' || count == MAX) return false;
    size_t size = strlen(text);
    if (size > LONGEST) return false;
    memcpy(sequence[count], text, size + 1);
    key[count++] = named;
    return true;
}

// Notes a byte of the sequence being read (while there is room for it) and gives it back.
int KeyDecoder::remember(int byte) {
    if (byte >= 0 && sequenceLength_ <= EntryKeys::LONGEST) sequence_[sequenceLength_++] = static_cast<char>(byte);
    sequence_[sequenceLength_] = '\0';
    return byte;
}

// Whether the sequence read so far is one of the entry's keys.
bool KeyDecoder::entryKey(pc::Key& key) const {
    const EntryKeys& keys = options_.entryKeys;
    if (sequenceLength_ > EntryKeys::LONGEST) return false;  // longer than any kept
    for (unsigned i = 0; i < keys.count; ++i)
        if (strcmp(keys.sequence[i], sequence_) == 0) {
            key = keys.key[i];
            return true;
        }
    return false;
}

// Whether the sequence read so far begins one of the entry's keys that is longer.
bool KeyDecoder::longerEntryKey() const {
    const EntryKeys& keys = options_.entryKeys;
    for (unsigned i = 0; i < keys.count; ++i)
        if (strncmp(keys.sequence[i], sequence_, sequenceLength_) == 0 && keys.sequence[i][sequenceLength_] != '\0')
            return true;
    return false;
}

int KeyDecoder::readFirst(ByteSource& source) {
    if (pushedBack_ >= 0) {
        int byte = pushedBack_;
        pushedBack_ = -1;
        return byte;
    }
    return source.read(-1);
}

int KeyDecoder::readMore(ByteSource& source) { return remember(source.read(options_.sequenceTimeoutMs)); }

int KeyDecoder::readAfterEscape(ByteSource& source) { return remember(source.read(options_.escapeTimeoutMs)); }

KeyRead KeyDecoder::next(ByteSource& source) {
    int first = readFirst(source);
    if (first == ByteSource::WOKEN) return KeyRead{KeyRead::Status::Woken, {}};
    if (first < 0) return KeyRead{KeyRead::Status::Ended, {}};
    uint8_t byte = static_cast<uint8_t>(first);
    KeyRead read;
    if (byte == ESC) read.key = afterEscape(source);
    // Ctrl-@ (or Ctrl-Space) sends NUL; a bare 00h would make DOS's reader take the next
    // key for a scan code, so it is given as Ctrl-2, which sends it too.
    else if (byte == 0x00) read.key = pc::press(Key::Digit2, pc::CTRL);
    // The Backspace key of a terminal sends DEL.
    else if (byte == 0x7F) read.key = pc::press(Key::Backspace);
    else if (byte >= 0x80 && options_.utf8) read.key = utf8Character(source, byte);
    else read.key = pc::character(byte);
    return read;
}

DosKey KeyDecoder::afterEscape(ByteSource& source) {
    sequenceLength_ = 0;
    remember(ESC);
    int byte = readAfterEscape(source);
    if (byte == ByteSource::TIMED_OUT || byte == ByteSource::ENDED) return pc::press(Key::Esc);
    if (byte == '[' || byte == 'O') return controlSequence(source, static_cast<uint8_t>(byte));
    if (byte == ESC) {
        // Esc pressed twice quickly: the first one is a key of its own.
        pushedBack_ = ESC;
        return pc::press(Key::Esc);
    }
    return escapeAndCharacter(source, static_cast<uint8_t>(byte));
}

// Esc and a character: Alt with that character's key, unless the description names a key
// that begins so (vt52's Esc A is Up, its Esc ? t F5). The rest of such a key comes in the
// same write as its start, so it is waited for no longer than the byte after an Esc.
DosKey KeyDecoder::escapeAndCharacter(ByteSource& source, uint8_t character) {
    Key described;
    while (longerEntryKey()) {
        int more = readAfterEscape(source);
        if (more < 0) break;
        if (!entryKey(described) && !longerEntryKey()) {
            // Not the description's: the byte begins the next key.
            pushedBack_ = more;
            sequence_[--sequenceLength_] = '\0';
            break;
        }
    }
    if (entryKey(described)) return named(described, 0);
    return sequenceLength_ == 2 ? withAlt(character) : nothing();  // else a key cut short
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
        Key described;
        // A key of the description that ends before a final byte would (mach's Del, ESC [ 9).
        if (!(byte >= 0x40 && byte <= 0x7E) && entryKey(described) && !longerEntryKey()) return named(described, 0);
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
            if (entryKey(described)) return named(described, 0);
            if (introducer == '[' && byte == '[' && !sawDigit && count == 0) {
                // The Linux console's F1 to F5: ESC [ [ A to E.
                int letter = readMore(source);
                if (entryKey(described)) return named(described, 0);
                if (letter >= 'A' && letter <= 'E') return named(pc::FUNCTION_KEYS[letter - 'A'], 0);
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
                if (byte == 'M') return pc::press(Key::Enter);  // keypad Enter
                if (byte >= 'j' && byte <= 'y') {
                    // The numeric keypad in application mode: its characters, as DOS
                    // gives them with NumLock on.
                    static constexpr char KEYPAD[] = "*+,-./0123456789";
                    return pc::character(static_cast<uint8_t>(KEYPAD[byte - 'j']));
                }
                if (byte == 'X') return pc::character('=');
                if (byte >= 'a' && byte <= 'd') {
                    return named(RXVT_ARROWS[byte - 'a'], 1 + MOD_CTRL);  // rxvt's Ctrl with the arrows
                }
                return namedOrNothing(letterKey(byte), modifier);
            }
            switch (byte) {
            case '~': case '^': case '$': case '@': {
                int modifier = second;
                if (byte == '^') modifier = 1 + MOD_CTRL;  // rxvt
                if (byte == '$') modifier = 1 + MOD_SHIFT;
                if (byte == '@') modifier = 1 + MOD_CTRL + MOD_SHIFT;
                return namedOrNothing(tildeKey(first), modifier);
            }
            case 'Z': return pc::press(Key::Tab, pc::SHIFT);
            case 'a': case 'b': case 'c': case 'd':
                return named(RXVT_ARROWS[byte - 'a'], 1 + MOD_SHIFT);  // rxvt's Shift with the arrows
            default:
                // "CSI 1 ; 5 A": the first parameter is 1, the second the modifiers. Any
                // other first parameter is a report (the cursor's position: CSI 12 ; 40 R).
                if (given > 0 && first != 1) return nothing();
                return namedOrNothing(letterKey(byte), second);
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
    return pc::character(static_cast<uint8_t>(cp437));
}

int escapeDelayFrom(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    if (*text < '0' || *text > '9') return -1;
    int value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= 10000) value = value * 10 + (*text - '0');  // no further once too large
    if (*text != '\0' || value > 10000 || (negative && value != 0)) return -1;
    return value;
}

}  // namespace terminal
