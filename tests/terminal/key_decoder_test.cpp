// Key decoding: the byte sequences terminals send, and the DOS bytes they must become.
#include "platform/native/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/cp437.h"
#include "keyboard/pc_key_cases.h"

namespace {

using namespace std::string_view_literals;
using key_cases::keys;
using pc::extended;
using terminal::ByteSource;
using terminal::KeyDecoder;
using terminal::KeyRead;

// Bytes as the terminal sends them, in bursts: inside a burst bytes follow at once;
// between two bursts there is a pause longer than the sequence timeout (a person's
// next key press).
class BurstSource : public ByteSource {
public:
    // Only views are kept, so the bytes given here must outlive the source.
    explicit BurstSource(std::vector<std::string_view> bursts) : bursts_(std::move(bursts)) {}
    // What happens at the end of a burst depends on the sign of the timeout alone: a limited wait
    // gets TIMED_OUT, and only a wait without limit moves on to the next burst.
    int read(int timeoutMs) override {
        ++reads;
        // The cast on the way out keeps bytes from 80h up positive where char is signed, so C3h
        // arrives as 195 and not as a negative number.
        if (burst_ < bursts_.size() && pos_ < bursts_[burst_].size())
            return static_cast<uint8_t>(bursts_[burst_][pos_++]);
        // After the last burst the answer is ENDED even to a limited wait. That is why a lone
        // burst "\x1b" tests Esc at the end of the input, while the same burst followed by an
        // empty one tests Esc before a pause: there the limited wait finds another burst ahead and
        // times out.
        if (burst_ + 1 >= bursts_.size()) return ENDED;
        // The position stays where it is, so however often the decoder asks with a limit, it
        // cannot reach the next burst.
        if (timeoutMs >= 0) return TIMED_OUT;  // the pause outlasts any sequence timeout
        ++burst_;
        pos_ = 0;
        // Asking again, rather than taking a byte directly, lets an empty burst be stepped over or
        // end the input.
        return read(timeoutMs);
    }
    unsigned reads = 0;

private:
    std::vector<std::string_view> bursts_;
    size_t burst_ = 0, pos_ = 0;
};

// The conversion handed to the decoder: -1 stands for a character that code page 437 lacks, such
// as the euro sign, which must then give no key at all.
int toCp437(uint32_t codePoint) {
    auto byte = cp437::fromUnicode(static_cast<char32_t>(codePoint));
    return byte ? *byte : -1;
}

// Both sides of a comparison go through this, so control bytes and NUL can be read in a failure:
// "\x1b[6~" shows as 1B 5B 36 7E. Unsigned char keeps the shift from giving a negative index for
// bytes from 80h up.
std::string hex(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += DIGITS[c >> 4];
        out += DIGITS[c & 15];
    }
    // An empty result gets a text of its own, so a failure shows plainly that no byte came or that
    // none was expected.
    return out.empty() ? "(nothing)" : out;
}

// One pair of brackets for each burst keeps the pauses visible: Esc, a pause and a 7 show as
// [1B][37], the same bytes sent at once as [1B 37].
std::string showBursts(const std::vector<std::string_view>& bursts) {
    std::string out;
    for (auto burst : bursts) out += "[" + hex(burst) + "]";
    return out;
}

// Every DOS byte the decoder gives until the input ends.
std::string readAll(KeyDecoder& decoder, ByteSource& source) {
    std::string out;
    // The limit turns a decoder that never reports the end into a failed comparison instead of a
    // test that hangs. 1000 calls are far more than the short inputs here need.
    for (unsigned guard = 0; guard < 1000; ++guard) {
        KeyRead read = decoder.next(source);
        if (read.status == KeyRead::Status::Ended) return out;
        out += read.key.text();
    }
    return out + "(decoder did not reach the end of input)";
}

std::string decodeAll(const std::vector<std::string_view>& bursts, bool utf8 = true) {
    BurstSource source(bursts);
    KeyDecoder decoder({25, utf8, toCp437, 250, {}});
    return readAll(decoder, source);
}

// An empty dos means that the input must be swallowed without giving a key; the bursts are then
// still read to their end.
struct Case {
    const char* what;
    std::vector<std::string_view> bursts;
    std::string dos;
};

// The navigation keys in every form a terminal sends them.
const Case NAVIGATION[] = {
    {"PgDn, VT220", {"\x1b[6~"}, keys({pc::PGDN})},
    {"PgUp, VT220", {"\x1b[5~"}, keys({pc::PGUP})},
    {"Up, normal cursor mode", {"\x1b[A"}, keys({pc::UP})},
    {"Down, normal cursor mode", {"\x1b[B"}, keys({pc::DOWN})},
    {"Right", {"\x1b[C"}, keys({extended(0x4D)})},
    {"Left", {"\x1b[D"}, keys({extended(0x4B)})},
    {"Up, application cursor mode", {"\x1bOA"}, keys({pc::UP})},
    {"Down, application cursor mode", {"\x1bOB"}, keys({pc::DOWN})},
    {"Home as tmux sends it", {"\x1b[1~"}, keys({pc::HOME})},
    {"End as tmux sends it", {"\x1b[4~"}, keys({pc::END})},
    {"Home, rxvt", {"\x1b[7~"}, keys({pc::HOME})},
    {"End, rxvt", {"\x1b[8~"}, keys({pc::END})},
    {"Home, xterm normal mode", {"\x1b[H"}, keys({pc::HOME})},
    {"End, xterm normal mode", {"\x1b[F"}, keys({pc::END})},
    {"Home, xterm application mode", {"\x1bOH"}, keys({pc::HOME})},
    {"End, xterm application mode", {"\x1bOF"}, keys({pc::END})},
    {"Ins", {"\x1b[2~"}, keys({extended(0x52)})},
    {"Del", {"\x1b[3~"}, keys({extended(0x53)})},
    {"Shift with PgDn is PgDn", {"\x1b[6;2~"}, keys({pc::PGDN})},
    {"Shift with Up is Up", {"\x1b[1;2A"}, keys({pc::UP})},
    {"rxvt Shift with Up", {"\x1b[a"}, keys({pc::UP})},
    // Ctrl with the keys the PC keyboard gives their own codes for.
    {"Ctrl-PgDn", {"\x1b[6;5~"}, keys({extended(0x76)})},
    {"Ctrl-PgUp", {"\x1b[5;5~"}, keys({extended(0x84)})},
    {"Ctrl-Home", {"\x1b[1;5H"}, keys({extended(0x77)})},
    {"Ctrl-End", {"\x1b[1;5F"}, keys({extended(0x75)})},
    {"Ctrl-Left", {"\x1b[1;5D"}, keys({extended(0x73)})},
    {"Ctrl-Right, rxvt", {"\x1bOc"}, keys({extended(0x74)})},
    {"Ctrl-PgDn, rxvt", {"\x1b[6^"}, keys({extended(0x76)})},
    {"Ctrl-Up", {"\x1b[1;5A"}, keys({extended(0x8D)})},
    {"Ctrl-Del", {"\x1b[3;5~"}, keys({extended(0x93)})},
    {"Alt-PgDn", {"\x1b[6;3~"}, keys({extended(0xA1)})},
    {"Meta-PgDn is Alt-PgDn", {"\x1b[6;9~"}, keys({extended(0xA1)})},
    {"Ctrl-Alt-Up is Alt-Up, as the BIOS looks at Alt first", {"\x1b[1;7A"}, keys({extended(0x98)})},
    {"Ctrl-Alt-Del gives nothing", {"\x1b[3;7~"}, ""},
    {"keypad 5 without NumLock", {"\x1b[E"}, keys({extended(0x4C)})},
};

// The numbers before ~ have gaps: F5 is 15, F6 is 17, F10 is 21 and F11 is 23. The PC's codes run
// on by key instead, from 54h with Shift, 5Eh with Ctrl and 68h with Alt, so Ctrl-F10 is 5Eh + 9 =
// 67h. F11 and F12 stand outside these runs, at 85h and 86h.
const Case FUNCTION_KEYS[] = {
    {"F1, SS3", {"\x1bOP"}, keys({extended(0x3B)})},
    {"F4, SS3", {"\x1bOS"}, keys({extended(0x3E)})},
    {"F1, VT220", {"\x1b[11~"}, keys({extended(0x3B)})},
    {"F5", {"\x1b[15~"}, keys({extended(0x3F)})},
    {"F6 (16 is skipped)", {"\x1b[17~"}, keys({extended(0x40)})},
    {"F10", {"\x1b[21~"}, keys({extended(0x44)})},
    {"F11", {"\x1b[23~"}, keys({extended(0x85)})},
    {"F12", {"\x1b[24~"}, keys({extended(0x86)})},
    {"F1, Linux console", {"\x1b[[A"}, keys({extended(0x3B)})},
    {"F5, Linux console", {"\x1b[[E"}, keys({extended(0x3F)})},
    {"Shift-F1", {"\x1b[1;2P"}, keys({extended(0x54)})},
    {"Ctrl-F10", {"\x1b[21;5~"}, keys({extended(0x67)})},
    {"Alt-F1", {"\x1b[1;3P"}, keys({extended(0x68)})},
    {"Alt-F1, modifier after SS3", {"\x1bO3P"}, keys({extended(0x68)})},
    {"Shift-Tab", {"\x1b[Z"}, keys({extended(0x0F)})},
};

// Ordinary keys: their character codes, as DOS delivers them.
const Case ORDINARY[] = {
    {"a digit", {"5"}, "5"},
    {"Enter in raw mode", {"\r"}, "\r"},
    {"Ctrl-C is the ordinary key 03h", {"\x03"}, "\x03"},
    {"Ctrl-L", {"\x0c"}, "\x0c"},
    {"Tab", {"\t"}, "\t"},
    {"Backspace sends DEL; the PC gives 08h", {"\x7f"}, "\x08"},
    {"Ctrl-H stays 08h", {"\x08"}, "\x08"},
    {"Ctrl-@ sends NUL; DOS gives Ctrl-2 as 00h 03h", {"\0"sv}, keys({extended(0x03)})},
    {"keypad Enter, application mode", {"\x1bOM"}, "\r"},
    {"keypad 5 with NumLock, application mode", {"\x1bOu"}, "5"},
    {"keypad 0 and 9, application mode", {"\x1bOp", "\x1bOy"}, "09"},
    {"keypad minus", {"\x1bOm"}, "-"},
    {"typed text arrives as one burst", {"12\r"}, "12\r"},
};

// Esc alone, and what a terminal sends starting with Esc.
const Case ESCAPES[] = {
    {"a bare Esc, then a pause", {"\x1b", ""}, "\x1b"},
    {"Esc at the very end of the input", {"\x1b"}, "\x1b"},
    {"Esc pressed twice quickly", {"\x1b\x1b"}, "\x1b\x1b"},
    {"Esc, then PgDn in the same burst", {"\x1b\x1b[6~"}, keys({pc::ESC, pc::PGDN})},
    {"Esc, a pause, then a digit", {"\x1b", "7"}, "\x1b" "7"},
    {"Alt-B is 00h 30h (which the page prompt takes for 0)", {"\x1b" "b"}, keys({extended(0x30)})},
    {"Alt-Q", {"\x1bq"}, keys({extended(0x10)})},
    {"Alt-M, upper case", {"\x1bM"}, keys({extended(0x32)})},
    {"Alt-1 and Alt-0", {"\x1b" "1", "\x1b" "0"}, keys({extended(0x78), extended(0x81)})},
    {"Alt-! is Alt with the key of !, Shift-1", {"\x1b!"}, keys({extended(0x78)})},
    {"Alt-;", {"\x1b;"}, keys({extended(0x27)})},
    {"Alt-Backspace", {"\x1b\x7f"}, keys({extended(0x0E)})},
    {"Alt with a character no key of the PC types", {"\x1b\xc3\xa9"}, ""},
    // None of these may reach the viewer as a bare Esc, which would end it.
    {"unknown CSI key", {"\x1b[99~"}, ""},
    {"unknown CSI final", {"\x1b[5y"}, ""},
    {"focus-in report", {"\x1b[I"}, ""},
    {"private-marker report (a DA reply)", {"\x1b[?1;2c"}, ""},
    {"cursor position report", {"\x1b[12;40R"}, ""},
    {"a modifier of more than Shift, Alt, Ctrl and Meta", {"\x1b[1;40A"}, ""},
    {"many parameters", {"\x1b[1;2;3;4;5;6;7~"}, ""},
    {"unknown SS3 key", {"\x1bOz"}, ""},
    {"CSI cut off by a pause is dropped", {"\x1b[6", "5"}, "5"},
    {"ESC [ alone is dropped", {"\x1b["}, ""},
    {"a control byte inside a sequence starts the next key", {"\x1b[6\r"}, "\r"},
    {"unknown sequence then a known one", {"\x1b[200~\x1b[6~"}, keys({pc::PGDN})},
    {"keys held down: sequences back to back", {"\x1b[6~\x1b[6~\x1b[5~"}, keys({pc::PGDN, pc::PGDN, pc::PGUP})},
};

// Characters of a UTF-8 terminal: their code page 437 bytes.
const Case UTF8[] = {
    {"e acute", {"\xc3\xa9"}, "\x82"},
    {"pound sign", {"\xc2\xa3"}, "\x9c"},
    {"box drawing: double top-left corner", {"\xe2\x95\x94"}, "\xc9"},
    {"the PC's heart glyph", {"\xe2\x99\xa5"}, "\x03"},
    {"a character code page 437 lacks (euro sign)", {"\xe2\x82\xac"}, ""},
    {"outside the BMP", {"\xf0\x9f\x98\x80"}, ""},
    {"a stray continuation byte", {"\xa9"}, ""},
    {"a lead byte cut off by a digit", {"\xc3" "4"}, "4"},
    {"a lead byte cut off by a pause", {"\xc3", "4"}, "4"},
};

// Each case gets a new source and decoder through decodeAll, so a sequence left unfinished by one
// cannot reach the next. The count is passed along because the array arrives as a bare pointer.
void runTable(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(hex(decodeAll(c.bursts)), hex(c.dos)) << c.what << ": sent " << showBursts(c.bursts);
    }
}

TEST(KeyDecoder, NavigationKeys) { runTable(NAVIGATION, std::size(NAVIGATION)); }
TEST(KeyDecoder, FunctionKeys) { runTable(FUNCTION_KEYS, std::size(FUNCTION_KEYS)); }
TEST(KeyDecoder, OrdinaryKeys) { runTable(ORDINARY, std::size(ORDINARY)); }
TEST(KeyDecoder, EscapeAndUnknownSequences) { runTable(ESCAPES, std::size(ESCAPES)); }
TEST(KeyDecoder, Utf8Characters) { runTable(UTF8, std::size(UTF8)); }

// The two bytes are chosen to be tempting: in UTF-8, E9h leads a three-byte character and 82h can
// continue it. Outside UTF-8 they must be neither joined nor converted.
TEST(KeyDecoder, BytesPassUnchangedOutsideUtf8) {
    // A terminal in a single-byte locale: the byte is the character as typed.
    EXPECT_EQ(hex(decodeAll({"\xe9", "\x82"}, false)), hex("\xe9\x82"sv));
}

TEST(KeyDecoder, BareEscWaitsOnlyTheEscTimeout) {
    // The decoder asks for the byte after Esc with the short timeout, never without one.
    struct Recorder : ByteSource {
        int calls = 0;
        int timeouts[4] = {};
        int read(int timeoutMs) override {
            timeouts[calls] = timeoutMs;
            return calls++ == 0 ? 0x1B : TIMED_OUT;
        }
    } source;
    KeyDecoder decoder({25, true, toCp437, 250, {}});
    KeyRead read = decoder.next(source);
    ASSERT_EQ(read.status, KeyRead::Status::Read);
    EXPECT_EQ(hex(read.key.text()), "1B");
    EXPECT_EQ(source.calls, 2);
    EXPECT_EQ(source.timeouts[0], -1);
    EXPECT_EQ(source.timeouts[1], 25);
}

// Bytes that come at given times, as over a slow link that splits a key across reads:
// a read gets the next byte when it comes within the read's timeout.
class TimedSource : public ByteSource {
public:
    // The bytes of one arrival are all there from atMs on, counted from the start of the test.
    // Arrivals must be listed in order of time, as read() takes them one after another.
    struct Arrival {
        int atMs;
        std::string_view bytes;
    };
    explicit TimedSource(std::vector<Arrival> arrivals) : arrivals_(std::move(arrivals)) {}
    // Time is only counted, never slept, so the cases run at once and give the same result on a
    // slow machine.
    int read(int timeoutMs) override {
        while (arrival_ < arrivals_.size() && pos_ == arrivals_[arrival_].bytes.size()) ++arrival_, pos_ = 0;
        // With no bytes left, a limited wait still times out and only a wait without limit sees
        // the end. The decoder therefore has to settle an unfinished key by its timeout first.
        if (arrival_ == arrivals_.size()) return timeoutMs < 0 ? ENDED : TIMED_OUT;
        const Arrival& next = arrivals_[arrival_];
        // A byte that comes exactly at the limit still counts. With a wait of 10 ms from 0, a byte
        // at 8 is delivered, while one at 30 moves the clock to 10 and times out.
        if (timeoutMs >= 0 && next.atMs > nowMs_ + timeoutMs) {
            nowMs_ += timeoutMs;
            return TIMED_OUT;
        }
        // A wait that succeeds ends when the byte comes. A byte that came earlier is handed over
        // without turning the clock back.
        if (next.atMs > nowMs_) nowMs_ = next.atMs;
        return static_cast<uint8_t>(next.bytes[pos_++]);
    }

private:
    std::vector<Arrival> arrivals_;
    size_t arrival_ = 0, pos_ = 0;
    // The counted time: it moves on by a wait that runs out, or to the arrival that ends a wait.
    int nowMs_ = 0;
};

TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode) {
    struct Split {
        const char* what;
        std::vector<TimedSource::Arrival> arrivals;
        std::string dos;
    };
    const Split cases[] = {
        {"PgDn whole", {{0, "\x1b[6~"}}, keys({pc::PGDN})},
        {"Esc, then the rest of PgDn 8 ms later", {{0, "\x1b"}, {8, "[6~"}}, keys({pc::PGDN})},
        {"ESC [ at once, the rest 200 ms later", {{0, "\x1b["}, {200, "6~"}}, keys({pc::PGDN})},
        {"each byte of Down 9 ms after the one before", {{0, "\x1b"}, {9, "O"}, {18, "B"}}, keys({pc::DOWN})},
        {"a UTF-8 character split after its lead byte", {{0, "\xc3"}, {100, "\xa9"}}, "\x82"},
        // Beyond the Esc wait the Esc is a key of its own, and what follows is typing.
        {"Esc, then [6~ 30 ms later", {{0, "\x1b"}, {30, "[6~"}}, "\x1b[6~"},
        {"a sequence cut off after ESC [", {{0, "\x1b["}, {1000, "6~"}}, "6~"},
    };
    for (const Split& c : cases) {
        TimedSource source(c.arrivals);
        KeyDecoder decoder({10, true, toCp437, 250, {}});
        EXPECT_EQ(hex(readAll(decoder, source)), hex(c.dos)) << c.what;
    }
}

// The answers are played back whatever the timeout. A wake-up must come out as a result of its own
// and leave the decoder fit to read the 7 after it. The 7 must be complete after one read, as
// looking ahead would use up the ENDED meant for the last call.
TEST(KeyDecoder, WokenWaitAndEndAreReported) {
    struct Once : ByteSource {
        int answers[3] = {WOKEN, '7', ENDED};
        int next = 0;
        int read(int) override { return answers[next++]; }
    } source;
    KeyDecoder decoder;
    EXPECT_EQ(decoder.next(source).status, KeyRead::Status::Woken);
    KeyRead seven = decoder.next(source);
    EXPECT_EQ(seven.status, KeyRead::Status::Read);
    EXPECT_EQ(seven.key.text(), "7");
    EXPECT_EQ(decoder.next(source).status, KeyRead::Status::Ended);
}

// What xterm sends for a PC key with its modifiers, or nothing where it sends what another
// key sends too (Ctrl+Enter is Enter, Alt+Esc is Esc twice) or sends nothing of its own.
std::optional<std::string> xtermSends(key_cases::Press press) {
    using pc::Key;
    const unsigned mods = press.modifiers;
    // xterm's modifier parameter is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl: Ctrl alone is 5,
    // Ctrl with Alt 7. A value of 1 means no modifier and is left out of the sequence.
    const int parameter = 1 + (mods & pc::SHIFT ? 1 : 0) + (mods & pc::ALT ? 2 : 0) + (mods & pc::CTRL ? 4 : 0);
    const std::string modifier = parameter > 1 ? ";" + std::to_string(parameter) : "";
    static const std::pair<Key, char> LETTER_KEYS[] = {
        {Key::Up, 'A'}, {Key::Down, 'B'}, {Key::Right, 'C'}, {Key::Left, 'D'}, {Key::Home, 'H'}, {Key::End, 'F'},
        {Key::Center, 'E'}, {Key::F1, 'P'}, {Key::F2, 'Q'}, {Key::F3, 'R'}, {Key::F4, 'S'}};
    for (auto [key, final] : LETTER_KEYS) {
        if (key != press.key) continue;
        // The 1 fills the place of the first parameter, so that the modifier is the second:
        // Ctrl-Up is ESC [1;5A.
        if (parameter > 1) return "\x1b[1" + modifier + final;
        // Without modifiers F1 to F4 start with ESC O and the others with ESC [. The range test
        // relies on F1 to F4 standing together in the order of Key.
        return std::string(key >= Key::F1 && key <= Key::F4 ? "\x1bO" : "\x1b[") + final;
    }
    static const std::pair<Key, int> TILDE_KEYS[] = {
        {Key::Ins, 2}, {Key::Del, 3}, {Key::PgUp, 5}, {Key::PgDn, 6}, {Key::F5, 15}, {Key::F6, 17}, {Key::F7, 18},
        {Key::F8, 19}, {Key::F9, 20}, {Key::F10, 21}, {Key::F11, 23}, {Key::F12, 24}};
    for (auto [key, number] : TILDE_KEYS)
        if (key == press.key) return "\x1b[" + std::to_string(number) + modifier + "~";

    // The keys that type: Alt puts Esc before what the key sends without it. Not where
    // another key types that byte too (Ctrl+I is Tab), nor for ESC [ and ESC O, which
    // begin sequences, nor for Esc, which is Esc twice.
    if (mods & pc::ALT) {
        // Alt is taken off before the call, so this goes only one level deep. Ctrl and Shift stay
        // on, so the base for Ctrl-Alt-A is what Ctrl-A sends.
        auto base = xtermSends({press.key, mods & ~unsigned{pc::ALT}});
        // A base of more than one byte, such as Shift-Tab's ESC [Z, has no form with Alt here.
        if (!base || base->size() != 1 || *base == "[" || *base == "O" || *base == "\x1b") return std::nullopt;
        pc::Key typing;
        pc::ShiftState state;
        uint8_t byte = static_cast<uint8_t>((*base)[0]);
        // A byte that no key types counts as typed by another. The order of the two tests matters,
        // as typing is set only when the lookup succeeds.
        bool typedByAnother = !pc::keyTyping(byte, typing, state) || typing != press.key;
        // 00h and 7Fh are exempt because Ctrl-2 and Backspace get them by hand further down, not
        // from the PC's table, so looking up the byte does not tell which key was pressed.
        if (byte != 0 && byte != 0x7F && typedByAnother) return std::nullopt;
        return "\x1b" + *base;
    }
    // The keys with sequences of their own have returned by now. The pointer is used unchecked, so
    // the press must name a key that the table holds.
    const pc::KeyRow& row = *pc::findKey(press.key);
    auto characterOf = [&](pc::ShiftState state) {
        // The low byte of a PC key code is the character and the high byte the scan code: of
        // Enter's 1C0Dh, 0Dh remains.
        return static_cast<char>(row.codes[static_cast<unsigned>(state)] & 0xFF);
    };
    if (mods & pc::CTRL) {
        // This must come before the table lookup, where a character of 0 means that nothing is
        // sent. The string is built by count because the literal "\0" would give an empty one.
        if (press.key == Key::Digit2) return std::string(1, '\0');  // Ctrl-@
        // Ctrl with Backspace, Enter or Space sends their own bytes or NUL, not the PC's.
        if (press.key == Key::Backspace || press.key == Key::Enter || press.key == Key::Space) return std::nullopt;
        char c = characterOf(pc::ShiftState::Ctrl);
        // Ctrl with a key that has no control character is left out of the comparison rather than
        // expected to give nothing.
        return c ? std::optional<std::string>(std::string(1, c)) : std::nullopt;
    }
    // This byte differs from the PC's 08h, so it cannot come from the table; the decoder has to
    // turn it back.
    if (press.key == Key::Backspace) return "\x7f";
    if (press.key == Key::Tab && (mods & pc::SHIFT)) return "\x1b[Z";
    return std::string(1, characterOf(mods & pc::SHIFT ? pc::ShiftState::Shift : pc::ShiftState::Plain));
}

// Each press is turned into xterm's bytes and decoded again, and the result must be the code
// listed for that press. Presses that xterm cannot send distinctly are passed over.
TEST(KeyDecoder, GivesThePcKeyboardsCodes) {
    for (const key_cases::BiosCase& c : key_cases::BIOS_CASES) {
        auto sent = xtermSends(c.press);
        if (!sent) continue;
        EXPECT_EQ(hex(decodeAll({*sent})), hex(c.dos.text())) << c.what << ": sent " << showBursts({*sent});
    }
}

TEST(KeyDecoder, AgreesWithThePcKeyboardOnEveryKeyXtermSends) {
    unsigned checked = 0;
    key_cases::forEveryPress([&](key_cases::Press press, const pc::DosKey& dos) {
        auto sent = xtermSends(press);
        if (!sent) return;
        ++checked;
        // The braces make a single burst that views the bytes in sent, which lives until the
        // comparison is done.
        EXPECT_EQ(hex(decodeAll({*sent})), hex(dos.text()))
            << key_cases::describe(press) << ": sent " << showBursts({*sent});
    });
    // Presses without a sequence are skipped silently, so without this count the test would also
    // pass if xtermSends gave nothing for every key.
    EXPECT_GT(checked, 400u) << "the terminal can send most of the table";
}

// ESCDELAY as curses reads it with strtol: the whole value one decimal number, blanks
// before it and a sign allowed, kept only from 0 to 10000.
TEST(KeyDecoder, EscapeDelayIsReadAsCursesReadsIt) {
    struct DelayCase {
        const char* text;
        int expected;
    };
    const DelayCase cases[] = {
        {"25", 25}, {"0", 0}, {"10000", 10000}, {"10001", -1}, {"007", 7},
        {" \t25", 25}, {"+25", 25}, {"-0", 0}, {"-25", -1},
        {"", -1}, {"-", -1}, {" ", -1}, {"25 ", -1}, {"25ms", -1}, {"0x19", -1}, {"2.5", -1},
        {"99999999999999999999999", -1},  // past what a long holds
        {"100000", -1}, {"0000000000000000000000025", 25},
    };
    for (const DelayCase& c : cases) {
        EXPECT_EQ(terminal::escapeDelayFrom(c.text), c.expected) << '"' << c.text << '"';
        // The rule it keeps: the C library's reading of the number.
        char* end = nullptr;
        long value = std::strtol(c.text, &end, 10);
        int byLibrary = end != c.text && *end == '\0' && value >= 0 && value <= 10000 ? static_cast<int>(value) : -1;
        EXPECT_EQ(terminal::escapeDelayFrom(c.text), byLibrary) << '"' << c.text << '"';
    }
}

}  // namespace
