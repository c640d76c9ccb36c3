// A terminal's control strings as plain data, and where they come from: its terminfo
// description.
//
// Any capability may be missing (ansi and vt52 have no scroll region, vt100 no colours,
// some entries nothing but cursor addressing): each is nullptr or false then, and whoever
// uses one checks it first. The fixed strings come without the padding ("$<5>") of slow
// terminals' descriptions; those that take parameters come as the description has them.
#pragma once

#include <stddef.h>

#include "platform/native/terminal/colours.h"
#include "platform/native/terminal/key_decoder.h"
#include "platform/native/terminal/terminfo_entry.h"

namespace terminal {

struct Capabilities {
    // Fixed strings, padding taken out.
    const char *smcup = nullptr, *rmcup = nullptr, *civis = nullptr, *cnorm = nullptr;
    const char *sgr0 = nullptr, *bold = nullptr, *smul = nullptr, *rev = nullptr;
    const char *smacs = nullptr, *rmacs = nullptr, *clear = nullptr, *el = nullptr, *ed = nullptr;
    const char *home = nullptr, *ri = nullptr, *ind = nullptr;
    // Down to the start of the next row ("\n" where the tty adds the return, else "\r\v").
    const char* nextLine = nullptr;
    bool lineTabulation = false;  // VT moves down a row and keeps the column
    // Taking parameters, filled in by expand().
    const char *cup = nullptr, *csr = nullptr, *ech = nullptr, *hpa = nullptr, *vpa = nullptr;
    const char *cuf = nullptr, *setaf = nullptr, *setab = nullptr, *indn = nullptr;
    bool bce = false, am = false, xenl = false;
    char acs[128] = {};  // per VT100 line-drawing letter, the character that selects it; 0 none
    // A parameterised string with its parameters filled in (padding still in it); nullptr
    // where it does not expand.
    const char* (*expand)(const char* capability, int first, int second) = nullptr;
};

// Copies a control string without the padding specifications ("$<5>", "$<2*/>") that
// descriptions of slow terminals carry: a pseudo-terminal or an emulator needs no delay,
// and tputs() would send the delay as NUL bytes. Gives the size copied, at most room - 1,
// and ends the copy with a NUL.
size_t withoutPadding(const char* text, char* into, size_t room);

// terminfo's own filling in of a parameterised string (tiparm), which needs no
// description loaded: what Capabilities::expand is for a described terminal.
const char* expandParameters(const char* capability, int first, int second);

// Whether a terminal answers xterm's private modes for its mouse wheel: its description
// reports the mouse as xterm does (kmous ESC [ ...) and has an alternate screen of xterm's
// kind (smcup ESC [ ? ...). On those the viewer asks for alternate scroll (mode 1007)
// with the alternate screen, so that the wheel sends Up and Down; no mouse reporting.
bool xtermCompatible(const terminfo::Entry& entry);

// The entry's key strings, for the key decoder.
EntryKeys keysOf(const terminfo::Entry& entry);

// ---- the terminfo description ----------------------------------------------------------

// Loads the description of the terminal on fd (TERM) without writing anything; false
// where there is none. The terminfo folders of the environment come first; a terminal
// that none of them holds may be one of the common ones the viewer carries. What follows
// reads the description loaded last.
bool loadDescription(int fd);

// The file of the description that the last load refused as damaged, and why (the
// reason's text into *why); nullptr where it was not refused as damaged.
const char* damagedDescription(const char** why);

// The key strings of the description loaded.
EntryKeys describedKeys();

// Whether the terminal has cursor addressing, without which it cannot be driven.
bool describedCursorAddressing();

// How many colours it shows: none unless it can also go back to its own (sgr0).
ColourDepth describedDepth();

// Its size as the description gives it; 0 where it gives none.
unsigned describedLines();
unsigned describedColumns();

// Where a description's fixed strings are kept.
struct CapabilityText {
    char pool[1024] = {};
    size_t used = 0;
};

// The capabilities of the description loaded, for the terminal on fd (whose output
// processing decides how a line feed moves); fixed strings are copied into text.
Capabilities describedCapabilities(int fd, CapabilityText& text);

}  // namespace terminal
