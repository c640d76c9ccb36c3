// From what the terminal shows to the next 80 x 25 screen: the control strings and text
// that bring it there, few of them.
//
// A copy of what the terminal shows is kept, so an update sends only the cells that
// differ, finds a page that moved by a line or a few (and scrolls it instead of redrawing
// it), clears blank rows in one go, and picks the shortest cursor move the terminal
// offers. The terminal comes in as data (its capabilities, the glyphs of the locale) and
// the bytes go through the terminal writer to an Output: there is no terminfo, no file
// descriptor and no global state in here, so an update can be checked against the bytes
// expected of a made-up terminal.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/native/terminal/capabilities.h"
#include "platform/native/terminal/colours.h"
#include "platform/native/terminal/glyphs.h"
#include "platform/native/terminal/terminal_writer.h"
#include "platform/pc/machine.h"

namespace terminal {

// Where the PC's cursor is, and whether it is to be seen.
struct Cursor {
    unsigned row = 0, column = 0;
    bool shown = false;
};

class FrameDifference {
public:
    static constexpr unsigned ROWS = pc::ROWS, COLUMNS = pc::COLUMNS;
    static constexpr unsigned PAGE_ROWS = TerminalWriter::PAGE_ROWS;  // the rows that scroll when the page moves by lines

    // caps and glyphs stay the caller's. depth: the colours used (none without setaf,
    // setab and sgr0).
    FrameDifference(const Capabilities& caps, ColourDepth depth, const GlyphTable& glyphs);
    FrameDifference(const FrameDifference&) = delete;
    FrameDifference& operator=(const FrameDifference&) = delete;

    // The window's size: the screen is shown from its top-left corner; a window too small
    // shows what fits and a line asking for more room. The next update redraws.
    void setWindow(unsigned height, unsigned width);

    // Brings the terminal from what it shows to screen (ROWS x COLUMNS cells, attribute
    // << 8 | character) and the cursor; the first update takes the terminal over
    // (alternate screen) and clears it.
    void update(const uint16_t* screen, Cursor cursor, Output& out);
    // The next update draws everything anew.
    void repaint() { redrawAll_ = true; }
    // Gives the screen back as curses programs leave it: the cursor on the last line,
    // attributes reset, the cursor shown, the terminal's own screen back. The next update
    // starts from scratch.
    void leave(Output& out);
    // Whether the terminal is taken over (smcup sent and not yet undone).
    bool entered() const { return writer_.entered(); }
    // A frame was cut short: the terminal may be in any state that an update puts it in,
    // and the next output sets each part anew.
    void forget();

private:
    uint16_t cellKey(uint16_t cell) const;
    uint16_t baseBlank() const;
    bool clearsToBase() const;
    void redrawEverything(uint8_t base);
    bool scrollPage();
    void clearTrailingRows();
    void drawRow(unsigned row, const uint16_t* cells);

    const Capabilities& caps_;
    const GlyphTable& glyphs_;
    LookTable table_;  // every attribute's look, and the lowest attribute of the same look
    TerminalWriter writer_;

    // What the terminal shows now, cell by cell (as cellKey() makes them); UNKNOWN where
    // it may show anything.
    uint16_t shown_[ROWS * COLUMNS] = {};
    uint16_t wanted_[ROWS * COLUMNS] = {};
    bool redrawAll_ = true;
    int base_ = -1;  // the attribute the screen was cleared with; -1 none yet

    unsigned height_ = ROWS, width_ = COLUMNS;
    unsigned rowsShown_ = ROWS, columnsShown_ = COLUMNS;
    bool small_ = false;
};

}  // namespace terminal
