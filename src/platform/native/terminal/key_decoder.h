// Turns the bytes a terminal sends for a key into the bytes DOS delivers for that key.
//
// The decoder reads from an abstract byte source, so every escape sequence can be tested
// from literals. It finds which PC key (and which of Shift, Ctrl and Alt) the terminal
// means and gives what the PC keyboard's table says DOS delivers for it (src/platform/pc/
// keyboard). Sequences it does not know are swallowed whole: a stray Esc would end the
// viewer.
#pragma once

#include <stdint.h>

#include "platform/pc/keyboard/dos_key.h"
#include "platform/pc/keyboard/keys.h"

namespace terminal {

// Where the decoder gets its bytes.
class ByteSource {
public:
    static constexpr int TIMED_OUT = -1;  // nothing arrived within the timeout
    static constexpr int WOKEN = -2;      // a blocking wait was cut short (a signal came)
    static constexpr int ENDED = -3;      // the input is gone (end of file, hang-up)

    // The next byte (0 to 255), waiting at most timeoutMs milliseconds; timeoutMs < 0
    // waits without a limit. Only a wait without a limit may return WOKEN.
    virtual int read(int timeoutMs) = 0;

protected:
    ~ByteSource() = default;  // never deleted through this interface
};

// What one call of KeyDecoder::next found.
struct KeyRead {
    enum class Status : uint8_t {
        Read,   // bytes came: key is what DOS delivers for them (no key when they make none)
        Woken,  // the wait was cut short before any byte came
        Ended,  // the input is gone
    };
    Status status = Status::Read;
    pc::DosKey key;
};

// Maps a Unicode character typed on the terminal to its code page 437 byte, or returns
// -1 when it has none.
using UnicodeToCp437 = int (*)(uint32_t codePoint);

// The sequences a terminal's description gives for its keys (arrows, paging, Home, End,
// Del, Ins, F1 to F12), which the decoder knows besides the common ones: a sequence of
// the description's means its key even where other terminals mean another by it (vt52's
// ESC A is Up, not Alt-A). Only sequences that begin with Esc are kept.
struct EntryKeys {
    static constexpr unsigned MAX = 22, LONGEST = 15;
    char sequence[MAX][LONGEST + 1] = {};
    pc::Key key[MAX] = {};
    unsigned count = 0;
    // Keeps sequence (NUL-ended) for key; false when it is not kept (not an Esc sequence,
    // too long, no room).
    bool add(const char* sequence, pc::Key key);
};

// The wait after a bare Esc that ESCDELAY asks for, read as curses programs read it: a
// decimal number of milliseconds (blanks before it and a sign allowed), from 0 to 10000;
// -1 for anything else.
int escapeDelayFrom(const char* text);

struct DecoderOptions {
    // How long to wait for the byte after an Esc. A bare Esc is delivered after this much
    // silence, so it must stay short; a terminal sends a key's sequence in one write, and
    // even a serial line of 1200 baud brings the next byte within it.
    int escapeTimeoutMs = 10;
    // Bytes of 80h and above are UTF-8 (a UTF-8 locale) and are mapped through toCp437;
    // otherwise they are passed on as they come.
    bool utf8 = true;
    UnicodeToCp437 toCp437 = nullptr;
    // How long the rest of a sequence may take once it has begun (ESC [, ESC O, a UTF-8
    // lead byte): nothing but a cut-off sequence waits this long, so it can be generous
    // for a slow link that splits a key across reads.
    int sequenceTimeoutMs = 250;
    EntryKeys entryKeys;
};

class KeyDecoder {
public:
    explicit KeyDecoder(const DecoderOptions& options = {}) : options_(options) {}

    // Reads one key. Waits without a limit for its first byte; the byte after an Esc
    // must follow within the Esc timeout, the rest of a sequence within the sequence one.
    KeyRead next(ByteSource& source);
    // A byte already read that begins the next key.
    bool holdsByte() const { return pushedBack_ >= 0; }

private:
    int readFirst(ByteSource& source);
    int readMore(ByteSource& source);
    int readAfterEscape(ByteSource& source);
    pc::DosKey afterEscape(ByteSource& source);
    pc::DosKey controlSequence(ByteSource& source, uint8_t introducer);
    pc::DosKey utf8Character(ByteSource& source, uint8_t lead);
    int remember(int byte);
    bool entryKey(pc::Key& key) const;
    bool longerEntryKey() const;
    pc::DosKey escapeAndCharacter(ByteSource& source, uint8_t character);

    DecoderOptions options_;
    int pushedBack_ = -1;  // a byte read ahead that begins the next key
    // The bytes of the escape sequence being read, to be matched with the entry's keys.
    char sequence_[EntryKeys::LONGEST + 2] = {};  // one more than the longest: too long for any
    unsigned sequenceLength_ = 0;
};

}  // namespace terminal
