// Key decoding: the byte sequences terminals send, and the DOS bytes they must become.
#include "platform/native/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "format/cp437.h"

namespace {

using namespace std::string_view_literals;
using terminal::ByteSource;
using terminal::DosKey;
using terminal::KeyDecoder;

// Bytes as the terminal sends them, in bursts: inside a burst bytes follow at once;
// between two bursts there is a pause longer than the sequence timeout (a person's
// next key press).
class BurstSource : public ByteSource {
public:
    explicit BurstSource(std::vector<std::string_view> bursts) : bursts_(std::move(bursts)) {}
    int read(int timeoutMs) override {
        ++reads;
        if (burst_ < bursts_.size() && pos_ < bursts_[burst_].size())
            return static_cast<uint8_t>(bursts_[burst_][pos_++]);
        if (burst_ + 1 >= bursts_.size()) return ENDED;
        if (timeoutMs >= 0) return TIMED_OUT;  // the pause outlasts any sequence timeout
        ++burst_;
        pos_ = 0;
        return read(timeoutMs);
    }
    unsigned reads = 0;

private:
    std::vector<std::string_view> bursts_;
    size_t burst_ = 0, pos_ = 0;
};

int toCp437(uint32_t codePoint) {
    auto byte = cp437::fromUnicode(static_cast<char32_t>(codePoint));
    return byte ? *byte : -1;
}

std::string hex(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += DIGITS[c >> 4];
        out += DIGITS[c & 15];
    }
    return out.empty() ? "(nothing)" : out;
}

std::string showBursts(const std::vector<std::string_view>& bursts) {
    std::string out;
    for (auto burst : bursts) out += "[" + hex(burst) + "]";
    return out;
}

// Every DOS byte the decoder gives until the input ends.
std::string decodeAll(const std::vector<std::string_view>& bursts, bool utf8 = true) {
    BurstSource source(bursts);
    KeyDecoder decoder({25, utf8, toCp437});
    std::string out;
    for (unsigned guard = 0; guard < 1000; ++guard) {
        DosKey key = decoder.next(source);
        if (key.status == DosKey::Status::Ended) return out;
        if (key.status == DosKey::Status::Key) out.append(reinterpret_cast<const char*>(key.bytes), key.count);
    }
    return out + "(decoder did not reach the end of input)";
}

struct Case {
    const char* what;
    std::vector<std::string_view> bursts;
    std::string_view dos;
};

// The navigation keys in every form a terminal sends them.
const Case NAVIGATION[] = {
    {"PgDn, VT220", {"\x1b[6~"}, "\0\x51"sv},
    {"PgUp, VT220", {"\x1b[5~"}, "\0\x49"sv},
    {"Up, normal cursor mode", {"\x1b[A"}, "\0\x48"sv},
    {"Down, normal cursor mode", {"\x1b[B"}, "\0\x50"sv},
    {"Right", {"\x1b[C"}, "\0\x4D"sv},
    {"Left", {"\x1b[D"}, "\0\x4B"sv},
    {"Up, application cursor mode", {"\x1bOA"}, "\0\x48"sv},
    {"Down, application cursor mode", {"\x1bOB"}, "\0\x50"sv},
    {"Home as tmux sends it", {"\x1b[1~"}, "\0\x47"sv},
    {"End as tmux sends it", {"\x1b[4~"}, "\0\x4F"sv},
    {"Home, rxvt", {"\x1b[7~"}, "\0\x47"sv},
    {"End, rxvt", {"\x1b[8~"}, "\0\x4F"sv},
    {"Home, xterm normal mode", {"\x1b[H"}, "\0\x47"sv},
    {"End, xterm normal mode", {"\x1b[F"}, "\0\x4F"sv},
    {"Home, xterm application mode", {"\x1bOH"}, "\0\x47"sv},
    {"End, xterm application mode", {"\x1bOF"}, "\0\x4F"sv},
    {"Ins", {"\x1b[2~"}, "\0\x52"sv},
    {"Del", {"\x1b[3~"}, "\0\x53"sv},
    {"Shift with PgDn is PgDn", {"\x1b[6;2~"}, "\0\x51"sv},
    {"Shift with Up is Up", {"\x1b[1;2A"}, "\0\x48"sv},
    {"rxvt Shift with Up", {"\x1b[a"}, "\0\x48"sv},
    // Ctrl with the keys the PC keyboard gives their own codes for.
    {"Ctrl-PgDn", {"\x1b[6;5~"}, "\0\x76"sv},
    {"Ctrl-PgUp", {"\x1b[5;5~"}, "\0\x84"sv},
    {"Ctrl-Home", {"\x1b[1;5H"}, "\0\x77"sv},
    {"Ctrl-End", {"\x1b[1;5F"}, "\0\x75"sv},
    {"Ctrl-Left", {"\x1b[1;5D"}, "\0\x73"sv},
    {"Ctrl-Right, rxvt", {"\x1bOc"}, "\0\x74"sv},
    {"Ctrl-PgDn, rxvt", {"\x1b[6^"}, "\0\x76"sv},
    // Combinations DOS's standard keyboard read never delivers.
    {"Ctrl-Up gives nothing", {"\x1b[1;5A"}, ""sv},
    {"Alt-PgDn gives nothing", {"\x1b[6;3~"}, ""sv},
    {"Ctrl-Alt-Del gives nothing", {"\x1b[3;7~"}, ""sv},
    {"keypad 5 without NumLock gives nothing", {"\x1b[E"}, ""sv},
};

const Case FUNCTION_KEYS[] = {
    {"F1, SS3", {"\x1bOP"}, "\0\x3B"sv},
    {"F4, SS3", {"\x1bOS"}, "\0\x3E"sv},
    {"F1, VT220", {"\x1b[11~"}, "\0\x3B"sv},
    {"F5", {"\x1b[15~"}, "\0\x3F"sv},
    {"F6 (16 is skipped)", {"\x1b[17~"}, "\0\x40"sv},
    {"F10", {"\x1b[21~"}, "\0\x44"sv},
    {"F11", {"\x1b[23~"}, "\0\x85"sv},
    {"F12", {"\x1b[24~"}, "\0\x86"sv},
    {"F1, Linux console", {"\x1b[[A"}, "\0\x3B"sv},
    {"F5, Linux console", {"\x1b[[E"}, "\0\x3F"sv},
    {"Shift-F1", {"\x1b[1;2P"}, "\0\x54"sv},
    {"Ctrl-F10", {"\x1b[21;5~"}, "\0\x67"sv},
    {"Alt-F1", {"\x1b[1;3P"}, "\0\x68"sv},
    {"Alt-F1, modifier after SS3", {"\x1bO3P"}, "\0\x68"sv},
    {"Shift-Tab", {"\x1b[Z"}, "\0\x0F"sv},
};

// Ordinary keys: their character codes, as DOS delivers them.
const Case ORDINARY[] = {
    {"a digit", {"5"}, "5"sv},
    {"Enter in raw mode", {"\r"}, "\r"sv},
    {"Ctrl-C is the ordinary key 03h", {"\x03"}, "\x03"sv},
    {"Ctrl-L", {"\x0c"}, "\x0c"sv},
    {"Tab", {"\t"}, "\t"sv},
    {"Backspace sends DEL; the PC gives 08h", {"\x7f"}, "\x08"sv},
    {"Ctrl-H stays 08h", {"\x08"}, "\x08"sv},
    {"Ctrl-@ sends NUL; DOS gives Ctrl-2 as 00h 03h", {"\0"sv}, "\0\x03"sv},
    {"keypad Enter, application mode", {"\x1bOM"}, "\r"sv},
    {"keypad 5 with NumLock, application mode", {"\x1bOu"}, "5"sv},
    {"keypad 0 and 9, application mode", {"\x1bOp", "\x1bOy"}, "09"sv},
    {"keypad minus", {"\x1bOm"}, "-"sv},
    {"typed text arrives as one burst", {"12\r"}, "12\r"sv},
};

// Esc alone, and what a terminal sends starting with Esc.
const Case ESCAPES[] = {
    {"a bare Esc, then a pause", {"\x1b", ""}, "\x1b"sv},
    {"Esc at the very end of the input", {"\x1b"}, "\x1b"sv},
    {"Esc pressed twice quickly", {"\x1b\x1b"}, "\x1b\x1b"sv},
    {"Esc, then PgDn in the same burst", {"\x1b\x1b[6~"}, "\x1b\0\x51"sv},
    {"Esc, a pause, then a digit", {"\x1b", "7"}, "\x1b" "7"sv},
    {"Alt-B is 00h 30h (which the page prompt takes for 0)", {"\x1b" "b"}, "\0\x30"sv},
    {"Alt-Q", {"\x1bq"}, "\0\x10"sv},
    {"Alt-M, upper case", {"\x1bM"}, "\0\x32"sv},
    {"Alt-1 and Alt-0", {"\x1b" "1", "\x1b" "0"}, "\0\x78\0\x81"sv},
    {"Alt with a character the PC has no Alt code for", {"\x1b;"}, ""sv},
    // None of these may reach the viewer as a bare Esc, which would end it.
    {"unknown CSI key", {"\x1b[99~"}, ""sv},
    {"unknown CSI final", {"\x1b[5y"}, ""sv},
    {"focus-in report", {"\x1b[I"}, ""sv},
    {"private-marker report (a DA reply)", {"\x1b[?1;2c"}, ""sv},
    {"cursor position report", {"\x1b[12;40R"}, ""sv},
    {"many parameters", {"\x1b[1;2;3;4;5;6;7~"}, ""sv},
    {"unknown SS3 key", {"\x1bOz"}, ""sv},
    {"CSI cut off by a pause is dropped", {"\x1b[6", "5"}, "5"sv},
    {"ESC [ alone is dropped", {"\x1b["}, ""sv},
    {"a control byte inside a sequence starts the next key", {"\x1b[6\r"}, "\r"sv},
    {"unknown sequence then a known one", {"\x1b[200~\x1b[6~"}, "\0\x51"sv},
    {"keys held down: sequences back to back", {"\x1b[6~\x1b[6~\x1b[5~"}, "\0\x51\0\x51\0\x49"sv},
};

// Characters of a UTF-8 terminal: their code page 437 bytes.
const Case UTF8[] = {
    {"e acute", {"\xc3\xa9"}, "\x82"sv},
    {"pound sign", {"\xc2\xa3"}, "\x9c"sv},
    {"box drawing: double top-left corner", {"\xe2\x95\x94"}, "\xc9"sv},
    {"the PC's heart glyph", {"\xe2\x99\xa5"}, "\x03"sv},
    {"a character code page 437 lacks (euro sign)", {"\xe2\x82\xac"}, ""sv},
    {"outside the BMP", {"\xf0\x9f\x98\x80"}, ""sv},
    {"a stray continuation byte", {"\xa9"}, ""sv},
    {"a lead byte cut off by a digit", {"\xc3" "4"}, "4"sv},
    {"a lead byte cut off by a pause", {"\xc3", "4"}, "4"sv},
};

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
    KeyDecoder decoder({25, true, toCp437});
    DosKey key = decoder.next(source);
    ASSERT_EQ(key.status, DosKey::Status::Key);
    EXPECT_EQ(hex({reinterpret_cast<const char*>(key.bytes), key.count}), "1B");
    EXPECT_EQ(source.calls, 2);
    EXPECT_EQ(source.timeouts[0], -1);
    EXPECT_EQ(source.timeouts[1], 25);
}

// Bytes that come at given times, as over a slow link that splits a key across reads:
// a read gets the next byte when it comes within the read's timeout.
class TimedSource : public ByteSource {
public:
    struct Arrival {
        int atMs;
        std::string_view bytes;
    };
    explicit TimedSource(std::vector<Arrival> arrivals) : arrivals_(std::move(arrivals)) {}
    int read(int timeoutMs) override {
        while (arrival_ < arrivals_.size() && pos_ == arrivals_[arrival_].bytes.size()) ++arrival_, pos_ = 0;
        if (arrival_ == arrivals_.size()) return timeoutMs < 0 ? ENDED : TIMED_OUT;
        const Arrival& next = arrivals_[arrival_];
        if (timeoutMs >= 0 && next.atMs > nowMs_ + timeoutMs) {
            nowMs_ += timeoutMs;
            return TIMED_OUT;
        }
        if (next.atMs > nowMs_) nowMs_ = next.atMs;
        return static_cast<uint8_t>(next.bytes[pos_++]);
    }

private:
    std::vector<Arrival> arrivals_;
    size_t arrival_ = 0, pos_ = 0;
    int nowMs_ = 0;
};

TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode) {
    struct Split {
        const char* what;
        std::vector<TimedSource::Arrival> arrivals;
        std::string_view dos;
    };
    const Split cases[] = {
        {"PgDn whole", {{0, "\x1b[6~"}}, "\x00\x51"sv},
        {"Esc, then the rest of PgDn 8 ms later", {{0, "\x1b"}, {8, "[6~"}}, "\x00\x51"sv},
        {"ESC [ at once, the rest 200 ms later", {{0, "\x1b["}, {200, "6~"}}, "\x00\x51"sv},
        {"each byte of Down 9 ms after the one before", {{0, "\x1b"}, {9, "O"}, {18, "B"}}, "\x00\x50"sv},
        {"a UTF-8 character split after its lead byte", {{0, "\xc3"}, {100, "\xa9"}}, "\x82"sv},
        // Beyond the Esc wait the Esc is a key of its own, and what follows is typing.
        {"Esc, then [6~ 30 ms later", {{0, "\x1b"}, {30, "[6~"}}, "\x1b[6~"sv},
        {"a sequence cut off after ESC [", {{0, "\x1b["}, {1000, "6~"}}, "6~"sv},
    };
    for (const Split& c : cases) {
        TimedSource source(c.arrivals);
        KeyDecoder decoder({10, true, toCp437, 250});
        std::string out;
        for (unsigned guard = 0; guard < 100; ++guard) {
            DosKey key = decoder.next(source);
            if (key.status == DosKey::Status::Ended) break;
            if (key.status == DosKey::Status::Key) out.append(reinterpret_cast<const char*>(key.bytes), key.count);
        }
        EXPECT_EQ(hex(out), hex(c.dos)) << c.what;
    }
}

TEST(KeyDecoder, WokenWaitAndEndAreReported) {
    struct Once : ByteSource {
        int answers[3] = {WOKEN, '7', ENDED};
        int next = 0;
        int read(int) override { return answers[next++]; }
    } source;
    KeyDecoder decoder;
    EXPECT_EQ(decoder.next(source).status, DosKey::Status::Woken);
    DosKey seven = decoder.next(source);
    EXPECT_EQ(seven.status, DosKey::Status::Key);
    EXPECT_EQ(seven.bytes[0], '7');
    EXPECT_EQ(decoder.next(source).status, DosKey::Status::Ended);
}

}  // namespace
