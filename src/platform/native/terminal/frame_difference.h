// From what the terminal shows to the next 80 x 25 screen: the control strings and text
// that bring it there, few of them.
//
// A copy of what the terminal shows is kept, so an update sends only the cells that
// differ, finds a page that moved by a line or a few (and scrolls it instead of redrawing
// it), clears blank rows in one go, and picks the shortest cursor move the terminal
// offers. The terminal comes in as data (its capabilities, the glyphs of the locale) and
// the bytes go to an Output: there is no terminfo, no file descriptor and no global state
// in here, so an update can be checked against the bytes expected of a made-up terminal.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/native/terminal/capabilities.h"
#include "platform/native/terminal/colours.h"
#include "platform/native/terminal/glyphs.h"
#include "platform/pc/machine.h"

namespace terminal {

// Where an update's bytes go: gathered, and handed to send whenever the buffer fills and
// at flush().
class Output {
public:
    // Takes bytes to the terminal; false when the rest of the frame is to be dropped.
    using Send = bool (*)(void* to, const char* bytes, size_t count);
    Output(Send send, void* to) : send_(send), to_(to) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(const char* bytes, size_t count);
    void put(const char* text);  // nothing for nullptr
    void flush();
    // Whether send() dropped the rest of a frame: what the terminal shows is not known.
    bool dropped() const { return dropped_; }
    // Forgets what is gathered and that a frame was dropped.
    void restart() { size_ = 0, dropped_ = false; }

private:
    Send send_;
    void* to_;
    bool dropped_ = false;
    size_t size_ = 0;
    char buffer_[16384];
};

// Where the PC's cursor is, and whether it is to be seen.
struct Cursor {
    unsigned row = 0, column = 0;
    bool shown = false;
};

class FrameDifference {
public:
    static constexpr unsigned ROWS = pc::ROWS, COLUMNS = pc::COLUMNS;
    static constexpr unsigned PAGE_ROWS = 24;  // the rows that scroll when the page moves by lines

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
    bool entered() const { return entered_; }
    // A frame was cut short: the terminal may be in any state that an update puts it in,
    // and the next output sets each part anew.
    void forget();

    // What one PC attribute looks like on this terminal.
    struct Look {
        int16_t foreground = -1, background = -1;  // terminal colours; -1 the terminal's own
        bool bold = false, underline = false, reverse = false;
        bool blank = false;  // the character is not shown (monochrome: equal colours)
        bool operator==(const Look&) const = default;
    };

private:
    void buildLooks(ColourDepth depth);
    uint16_t cellKey(uint16_t cell) const;
    void redrawEverything(uint8_t base);
    bool scrollPage();
    void clearTrailingRows();
    void drawRow(unsigned row, const uint16_t* cells);
    void writeCell(uint16_t key);
    void advance(unsigned cells);
    void setLook(uint8_t attribute);
    void setLineDrawing(bool on);
    void moveTo(unsigned row, unsigned column, bool forCell = false);
    void resetScrollRegion();

    void put(const char* text) { out_->put(text); }
    void put(const char* bytes, size_t count) { out_->put(bytes, count); }
    void putParameterised(const char* capability, int first, int second = 0);
    size_t parameterisedLength(const char* capability, int first, int second = 0) const;
    const char* expanded(const char* capability, int first, int second = 0) const;

    const Capabilities& caps_;
    const GlyphTable& glyphs_;
    Output* out_ = nullptr;  // during an update or leave()

    // What the terminal shows now, cell by cell (as cellKey() makes them); UNKNOWN where
    // it may show anything.
    uint16_t shown_[ROWS * COLUMNS] = {};
    uint16_t wanted_[ROWS * COLUMNS] = {};
    bool redrawAll_ = true;
    int base_ = -1;  // the attribute the screen was cleared with; -1 none yet

    // Per attribute: what it looks like, and the lowest attribute that looks the same.
    Look looks_[256];
    uint8_t sameLook_[256] = {};

    // The terminal's state as this difference left it.
    bool entered_ = false;
    int row_ = -1, column_ = -1;  // the cursor; -1 unknown; column_ == width_: wrap pending
    int look_ = -1;               // attribute whose look is set; -1 unknown
    bool lineDrawingOn_ = false;
    bool regionSet_ = false;  // a scroll region of the page rows is in force
    int cursorVisible_ = -1;  // -1 unknown

    unsigned height_ = ROWS, width_ = COLUMNS;
    unsigned rowsShown_ = ROWS, columnsShown_ = COLUMNS;
    bool small_ = false;
};

}  // namespace terminal
