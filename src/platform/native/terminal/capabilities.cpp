// A terminal's terminfo description (found in the folders, or carried) made into the
// control strings the display uses: padding taken out, each one possibly absent.
#include "platform/native/terminal/capabilities.h"

#include <termios.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/native/terminal/built_in_descriptions.h"
#include "platform/native/terminal/system_calls.h"
#include "platform/native/terminal/terminfo_database.h"
#include "platform/native/terminal/terminfo_parameters.h"

namespace terminal {

namespace {

using terminfo::Flag;
using terminfo::Number;
using terminfo::String;

// The description loaded last, and how the search for it went.
terminfo::Entry loaded;
bool described = false;
terminfo::Lookup lastLookup;

const char* stringCapability(String name) { return described ? loaded.string(name) : nullptr; }

bool flagCapability(Flag name) { return described && loaded.flag(name); }

int numberCapability(Number name) { return described ? loaded.number(name) : -1; }

// The strings read, by the reader's names for them: the fixed ones (kept without padding)
// and those that take parameters. Each names its member by where it lies in Capabilities,
// a byte where a member pointer would take eight (a place past 255 does not compile).
struct Named {
    uint8_t member;
    String name;
};
static_assert(std::is_standard_layout_v<Capabilities>);
#define PAGEPAK_NAMED(capability) \
    Named { uint8_t{offsetof(Capabilities, capability)}, String::capability }
constexpr Named FIXED[] = {
    PAGEPAK_NAMED(smcup), PAGEPAK_NAMED(rmcup), PAGEPAK_NAMED(civis), PAGEPAK_NAMED(cnorm), PAGEPAK_NAMED(sgr0),
    PAGEPAK_NAMED(bold),  PAGEPAK_NAMED(smul),  PAGEPAK_NAMED(rev),   PAGEPAK_NAMED(smacs), PAGEPAK_NAMED(rmacs),
    PAGEPAK_NAMED(clear), PAGEPAK_NAMED(el),    PAGEPAK_NAMED(ed),    PAGEPAK_NAMED(home),  PAGEPAK_NAMED(ri),
    PAGEPAK_NAMED(ind),
};
constexpr Named PARAMETERISED[] = {
    PAGEPAK_NAMED(cup), PAGEPAK_NAMED(csr),  PAGEPAK_NAMED(ech),   PAGEPAK_NAMED(hpa),   PAGEPAK_NAMED(vpa),
    PAGEPAK_NAMED(cuf), PAGEPAK_NAMED(indn), PAGEPAK_NAMED(setaf), PAGEPAK_NAMED(setab),
};
#undef PAGEPAK_NAMED

const char*& member(Capabilities& caps, const Named& named) {
    return *reinterpret_cast<const char**>(reinterpret_cast<char*>(&caps) + named.member);
}

// A fixed string copied into text without its padding; nullptr where the terminal has
// none (or nothing is left of it).
const char* kept(String name, CapabilityText& text) {
    const char* value = stringCapability(name);
    if (!value) return nullptr;
    char* at = text.pool + text.used;
    text.used += withoutPadding(value, at, sizeof text.pool - text.used) + 1;
    return *at ? at : nullptr;
}

// first and then second, copied into text; nullptr where there is no room.
const char* joinedInto(CapabilityText& text, const char* first, const char* second) {
    size_t a = std::strlen(first), b = std::strlen(second);
    if (text.used + a + b + 1 > sizeof text.pool) return nullptr;
    char* at = text.pool + text.used;
    std::memcpy(at, first, a);
    std::memcpy(at + a, second, b + 1);
    text.used += a + b + 1;
    return at;
}

}  // namespace

size_t withoutPadding(const char* text, char* into, size_t room) {
    size_t size = 0;
    while (*text && size + 1 < room) {
        if (text[0] == '$' && text[1] == '<') {
            const char* end = text + 2;
            while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/') ++end;
            if (*end == '>') {
                text = end + 1;
                continue;
            }
        }
        into[size++] = *text++;
    }
    into[size] = '\0';
    return size;
}

const char* expandParameters(const char* capability, int first, int second) {
    static char expanded[512];
    int parameters[] = {first, second};
    return terminfo::expand(capability, parameters, 2, expanded, sizeof expanded) < 0 ? nullptr : expanded;
}

bool xtermCompatible(const terminfo::Entry& entry) {
    const char* mouse = entry.string(String::kmous);
    const char* screen = entry.string(String::smcup);
    return mouse && std::strncmp(mouse, "\033[", 2) == 0 && screen && std::strstr(screen, "\033[?");
}

EntryKeys keysOf(const terminfo::Entry& entry) {
    struct Described {
        String name;
        pc::Key key;
    };
    static constexpr Described KEYS[] = {
        {String::kcuu1, pc::Key::Up},    {String::kcud1, pc::Key::Down}, {String::kcub1, pc::Key::Left},
        {String::kcuf1, pc::Key::Right}, {String::knp, pc::Key::PgDn},   {String::kpp, pc::Key::PgUp},
        {String::khome, pc::Key::Home},  {String::kend, pc::Key::End},   {String::kdch1, pc::Key::Del},
        {String::kich1, pc::Key::Ins},   {String::kf1, pc::Key::F1},     {String::kf2, pc::Key::F2},
        {String::kf3, pc::Key::F3},      {String::kf4, pc::Key::F4},     {String::kf5, pc::Key::F5},
        {String::kf6, pc::Key::F6},      {String::kf7, pc::Key::F7},     {String::kf8, pc::Key::F8},
        {String::kf9, pc::Key::F9},      {String::kf10, pc::Key::F10},   {String::kf11, pc::Key::F11},
        {String::kf12, pc::Key::F12},
    };
    static_assert(sizeof KEYS / sizeof KEYS[0] <= EntryKeys::MAX);
    EntryKeys keys;
    for (const Described& described : KEYS) keys.add(entry.string(described.name), described.key);
    return keys;
}

EntryKeys describedKeys() { return described ? keysOf(loaded) : EntryKeys{}; }

bool loadDescription(int) {
    const char* term = system::environmentValue("TERM");
    lastLookup = terminfo::findEntry(term, loaded);
    described = lastLookup.outcome == terminfo::Lookup::Outcome::Found;
    // A terminal the system does not describe may still be a common one.
    if (lastLookup.outcome == terminfo::Lookup::Outcome::Missing) described = terminfo::builtInEntry(term, loaded);
    return described;
}

const char* damagedDescription(const char** why) {
    if (lastLookup.outcome != terminfo::Lookup::Outcome::Damaged) return nullptr;
    if (why) *why = terminfo::describeDamage(lastLookup.damage);
    return lastLookup.path;
}

bool describedCursorAddressing() { return stringCapability(String::cup) != nullptr; }

ColourDepth describedDepth() {
    // Colours need a way back to the terminal's own (the reset) as well as their own strings.
    if (!stringCapability(String::setaf) || !stringCapability(String::setab) || !stringCapability(String::sgr0))
        return ColourDepth::None;
    return depthFor(numberCapability(Number::colors), numberCapability(Number::pairs));
}

unsigned describedLines() {
    int described = numberCapability(Number::lines);
    return described > 0 ? static_cast<unsigned>(described) : 0;
}

unsigned describedColumns() {
    int described = numberCapability(Number::cols);
    return described > 0 ? static_cast<unsigned>(described) : 0;
}

Capabilities describedCapabilities(int fd, CapabilityText& text) {
    Capabilities caps;
    for (const Named& fixed : FIXED) member(caps, fixed) = kept(fixed.name, text);
    if (described && xtermCompatible(loaded) && caps.smcup && caps.rmcup) {
        // The wheel as Up and Down while the alternate screen is on, and off again
        // before it is left (which every way out does, a fault's handler included).
        const char* on = joinedInto(text, caps.smcup, "\033[?1007h");
        const char* off = on ? joinedInto(text, "\033[?1007l", caps.rmcup) : nullptr;
        if (off) caps.smcup = on, caps.rmcup = off;
    }
    for (const Named& parameterised : PARAMETERISED) member(caps, parameterised) = stringCapability(parameterised.name);
    caps.bce = flagCapability(Flag::bce);
    caps.am = flagCapability(Flag::am);
    caps.xenl = flagCapability(Flag::xenl);
    caps.expand = expandParameters;
    if (const char* pairs = stringCapability(String::acsc))
        for (; pairs[0] && pairs[1]; pairs += 2)
            if (static_cast<unsigned char>(pairs[0]) < 128) caps.acs[static_cast<unsigned char>(pairs[0])] = pairs[1];

    // Down a row. Line tabulation (VT, 0Bh) moves a terminal of the ANSI kind (its
    // cursor_up is ESC [ A: xterm, tmux, the Linux console) down a row like its line feed
    // and keeps the column, and the tty's output processing leaves it alone. A
    // cursor_down of "\n" becomes "\r\n" when that processing is on: the start of the
    // next row.
    termios mode{};
    bool crlf = ::tcgetattr(fd, &mode) == 0 && (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
    const char* down = stringCapability(String::cud1);
    const char* up = stringCapability(String::cuu1);
    bool lineFeedDown = down && std::strcmp(down, "\n") == 0;
    caps.lineTabulation = lineFeedDown && up && std::strcmp(up, "\033[A") == 0;
    caps.nextLine = lineFeedDown && crlf ? "\n" : caps.lineTabulation ? "\r\v" : nullptr;
    if (!caps.ind) caps.ind = "\n";
    // Without the reset, an attribute once set would stay: none is used.
    if (!caps.sgr0) caps.bold = caps.smul = caps.rev = nullptr;
    return caps;
}

}  // namespace terminal
