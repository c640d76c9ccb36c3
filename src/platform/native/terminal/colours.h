// PC text attributes as terminal colours: colour pairs, bold, underline, reverse video.
//
// Kept free of terminfo so the rules can be checked on their own; the display turns a
// CellLook into the terminal's own control strings.
#pragma once

#include <stdint.h>

namespace terminal {

// What the terminal can show.
enum class ColourDepth : uint8_t {
    None,     // no colours: shown as a monochrome adapter
    Eight,    // 8 colours: bright foregrounds as bold, bright backgrounds lost
    Sixteen,  // 16 or more colours, enough pairs for all 256 attributes
};

// The depth to use for a terminal with this many colours and colour pairs.
ColourDepth depthFor(int colours, int pairs);

// The colour pairs a depth uses, 0 up to this number less one.
int pairsUsed(ColourDepth depth);

// The terminal colour (ANSI order: 1 red, 4 blue) of a PC colour (1 blue, 4 red).
short terminalColour(uint8_t pcColour);

// The pair scheme is arranged around a base attribute, the one most of the screen has:
// it is pair 0, the look the display clears the screen in, so that a cleared screen
// already matches the page's blanks and costs nothing to keep.

// The foreground and background of one colour pair of a depth's scheme.
struct PairColours {
    short foreground, background;
};
PairColours pairColours(ColourDepth depth, int pair, uint8_t base);

// How one attribute looks.
struct CellLook {
    short pair = 0;
    bool bold = false, underline = false, reverse = false;
    bool blank = false;  // the character is not shown (monochrome: equal colours)
};
CellLook lookFor(ColourDepth depth, uint8_t attribute, uint8_t base);

// What one PC attribute looks like on a terminal: the colours of its pair with base 07h,
// and the attributes the terminal has.
struct Look {
    int16_t foreground = -1, background = -1;  // terminal colours; -1 the terminal's own
    bool bold = false, underline = false, reverse = false;
    bool blank = false;  // the character is not shown (monochrome: equal colours)
    bool operator==(const Look&) const = default;
};

// The colour table: every attribute's look, and the lowest attribute that looks the same
// (cells are compared by it, so attributes that look alike cost nothing to change).
struct LookTable {
    Look looks[256];
    uint8_t sameLook[256] = {};
};
// The table for a depth on a terminal that has (or lacks) bold, underline and reverse.
void buildLooks(LookTable& table, ColourDepth depth, bool hasBold, bool hasUnderline, bool hasReverse);

}  // namespace terminal
