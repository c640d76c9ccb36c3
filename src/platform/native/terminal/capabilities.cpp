// Reading a terminal's terminfo description: which control strings it has, padding taken
// out, each one possibly absent.
#include "platform/native/terminal/capabilities.h"

#include <termios.h>

#include <cstring>

// term.h defines a macro for every capability name (lines, columns, bell, ...): it comes
// last, and nothing below is named like a capability.
#include <term.h>

namespace terminal {

namespace {

const char* stringCapability(const char* name) {
    char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0' ? nullptr : value;
}

bool flagCapability(const char* name) { return tigetflag(name) > 0; }

// The strings read, by their terminfo names: the fixed ones (kept without padding) and
// those that take parameters.
// The names lie in the table itself: a pointer to each would cost the viewer a relocation.
struct Named {
    const char* Capabilities::*member;
    char name[6];
};
constexpr Named FIXED[] = {
    {&Capabilities::smcup, "smcup"}, {&Capabilities::rmcup, "rmcup"}, {&Capabilities::civis, "civis"},
    {&Capabilities::cnorm, "cnorm"}, {&Capabilities::sgr0, "sgr0"},   {&Capabilities::bold, "bold"},
    {&Capabilities::smul, "smul"},   {&Capabilities::rev, "rev"},     {&Capabilities::smacs, "smacs"},
    {&Capabilities::rmacs, "rmacs"}, {&Capabilities::clear, "clear"}, {&Capabilities::el, "el"},
    {&Capabilities::home, "home"},   {&Capabilities::ri, "ri"},       {&Capabilities::ind, "ind"},
};
constexpr Named PARAMETERISED[] = {
    {&Capabilities::cup, "cup"}, {&Capabilities::csr, "csr"},     {&Capabilities::ech, "ech"},
    {&Capabilities::hpa, "hpa"}, {&Capabilities::vpa, "vpa"},     {&Capabilities::cuf, "cuf"},
    {&Capabilities::indn, "indn"}, {&Capabilities::setaf, "setaf"}, {&Capabilities::setab, "setab"},
};

// A fixed string copied into text without its padding; nullptr where the terminal has
// none (or nothing is left of it).
const char* kept(const char* name, CapabilityText& text) {
    const char* value = stringCapability(name);
    if (!value) return nullptr;
    char* at = text.pool + text.used;
    text.used += withoutPadding(value, at, sizeof text.pool - text.used) + 1;
    return *at ? at : nullptr;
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
    return tiparm(capability, first, second);
}

bool loadDescription(int fd) {
    int error = 0;
    return setupterm(nullptr, fd, &error) == 0;
}

bool describedCursorAddressing() { return stringCapability("cup") != nullptr; }

ColourDepth describedDepth() {
    // Colours need a way back to the terminal's own (the reset) as well as their own strings.
    if (!stringCapability("setaf") || !stringCapability("setab") || !stringCapability("sgr0")) return ColourDepth::None;
    return depthFor(tigetnum("colors"), tigetnum("pairs"));
}

unsigned describedLines() {
    int described = tigetnum("lines");
    return described > 0 ? static_cast<unsigned>(described) : 0;
}

unsigned describedColumns() {
    int described = tigetnum("cols");
    return described > 0 ? static_cast<unsigned>(described) : 0;
}

Capabilities describedCapabilities(int fd, CapabilityText& text) {
    Capabilities caps;
    for (const Named& fixed : FIXED) caps.*fixed.member = kept(fixed.name, text);
    for (const Named& parameterised : PARAMETERISED) caps.*parameterised.member = stringCapability(parameterised.name);
    caps.bce = flagCapability("bce");
    caps.am = flagCapability("am");
    caps.xenl = flagCapability("xenl");
    caps.expand = expandParameters;
    if (const char* pairs = stringCapability("acsc"))
        for (; pairs[0] && pairs[1]; pairs += 2)
            if (static_cast<unsigned char>(pairs[0]) < 128) caps.acs[static_cast<unsigned char>(pairs[0])] = pairs[1];

    // Down a row. Line tabulation (VT, 0Bh) moves a terminal of the ANSI kind (its
    // cursor_up is ESC [ A: xterm, tmux, the Linux console) down a row like its line feed
    // and keeps the column, and the tty's output processing leaves it alone. A
    // cursor_down of "\n" becomes "\r\n" when that processing is on: the start of the
    // next row.
    termios mode{};
    bool crlf = ::tcgetattr(fd, &mode) == 0 && (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
    const char* down = stringCapability("cud1");
    const char* up = stringCapability("cuu1");
    bool lineFeedDown = down && std::strcmp(down, "\n") == 0;
    caps.lineTabulation = lineFeedDown && up && std::strcmp(up, "\033[A") == 0;
    caps.nextLine = lineFeedDown && crlf ? "\n" : caps.lineTabulation ? "\r\v" : nullptr;
    if (!caps.ind) caps.ind = "\n";
    // Without the reset, an attribute once set would stay: none is used.
    if (!caps.sgr0) caps.bold = caps.smul = caps.rev = nullptr;
    return caps;
}

}  // namespace terminal
