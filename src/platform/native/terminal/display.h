// The model PC's 80 x 25 text screen in a terminal, drawn with the terminal's own
// control strings (terminfo).
//
// The screen is shown from the terminal's top-left corner; a window too small for it
// shows what fits and a line asking for more room. A copy of what the terminal shows is
// kept, so an update sends only the cells that differ, finds a page that moved by a line
// or a few (and scrolls it instead of redrawing it), and goes out in one write.
//
// Every control string but cursor addressing may be missing: without a scroll region
// the rows are drawn anew instead of scrolled, without an erase they are written out.
// The writes go to a description of the terminal of the display's own that does not
// block, and wait for room where signals are seen: an ending signal drops the rest of
// a frame that the terminal does not take, and the terminal is given back with a wait
// of at most a second, so that a terminal which stopped reading cannot keep the program
// from ending.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/native/model_pc.h"
#include "platform/native/terminal/colours.h"

namespace terminal {

class Display {
public:
    Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display();

    // Reads the terminal's description for outFd (TERM) without writing anything.
    // False when the terminal cannot be driven: unknown, or without cursor addressing.
    bool probe(int outFd);
    ColourDepth depth() const { return depth_; }

    // Takes the terminal over (alternate screen where it has one); keys stay ours.
    bool start(int outFd);
    bool started() const { return started_; }
    // Whether the terminal has a screen of its own for full-screen programs, which it
    // leaves again at the end (vt100 has none: what the viewer last showed stays).
    bool hasAlternateScreen() const { return alternateScreen_; }

    // Brings the terminal up to date with the model: cells, cursor, small-window notice.
    void show(model::ModelPc& pc);
    // Ctrl-L: the next show() repaints the whole terminal.
    void requestRepaint() { redrawAll_ = true; }
    // The window changed size: takes the new size; the next show() redraws.
    void windowChanged(int outFd);
    // Gives the terminal back for a while (suspend) and takes it again.
    void suspend();
    void resume();
    // Gives the terminal back for good.
    void stop();

    // What restores the terminal's output state (attributes, cursor, main screen), for
    // a handler that can do no more than write bytes.
    const char* restoreBytes() const { return restore_; }
    size_t restoreSize() const { return restoreSize_; }

    // What one PC attribute looks like on this terminal.
    struct Look {
        int16_t foreground = -1, background = -1;  // terminal colours; -1 the terminal's own
        bool bold = false, underline = false, reverse = false;
        bool blank = false;  // the character is not shown (monochrome: equal colours)
        bool operator==(const Look&) const = default;
    };

private:
    struct Capabilities;

    void readSize(int outFd);
    void layOut();
    void buildGlyphs();
    void buildLooks();
    uint16_t cellKey(uint16_t cell) const;
    void redrawEverything(uint8_t base);
    bool scrollPage();
    void clearTrailingRows();
    void drawRow(unsigned row, const uint16_t* cells);
    void writeCell(uint16_t key);
    void setLook(uint8_t attribute);
    void setLineDrawing(bool on);
    void moveTo(unsigned row, unsigned column, bool forCell = false);
    void resetScrollRegion();
    void forgetTerminalState();
    void leave();

    void put(const char* text);
    void put(const char* bytes, size_t count);
    void putParameterised(const char* capability, int first, int second = 0);
    size_t parameterisedLength(const char* capability, int first, int second = 0);
    void flush();
    void send(const char* bytes, size_t count);

    int fd_ = -1;
    int writer_ = -1;          // where the output goes: a description of its own, or fd_
    bool ownWriter_ = false;   // writer_ was opened by this display
    bool dropped_ = false;     // an ending signal cut a frame short: the terminal's state is not known
    bool restoring_ = false;   // what goes out gives the terminal back: it is not dropped
    int probedFd_ = -1;  // the terminal whose description probe() left loaded
    bool started_ = false;
    bool entered_ = false;   // smcup sent and not yet undone
    ColourDepth depth_ = ColourDepth::None;
    bool alternateScreen_ = false;
    Capabilities* caps_ = nullptr;

    char restore_[64] = {};
    size_t restoreSize_ = 0;

    // What the terminal shows now, cell by cell (as cellKey() makes them); UNKNOWN where
    // it may show anything.
    uint16_t shown_[model::ROWS * model::COLUMNS] = {};
    uint16_t wanted_[model::ROWS * model::COLUMNS] = {};
    bool redrawAll_ = true;
    int base_ = -1;  // the attribute the screen was cleared with; -1 none yet

    // Per attribute: what it looks like, and the lowest attribute that looks the same.
    Look looks_[256];
    uint8_t sameLook_[256] = {};
    // Per code page 437 byte: the bytes that show it, or a line-drawing letter.
    char glyph_[256][4] = {};
    uint8_t glyphSize_[256] = {};
    char lineDrawing_[256] = {};

    // The terminal's state as this display left it.
    int row_ = -1, column_ = -1;  // the cursor; -1 unknown; column_ == width_: wrap pending
    int look_ = -1;               // attribute whose look is set; -1 unknown
    bool lineDrawingOn_ = false;
    bool regionSet_ = false;  // a scroll region of the page rows is in force
    int cursorVisible_ = -1;  // -1 unknown

    unsigned height_ = model::ROWS, width_ = model::COLUMNS;
    unsigned rowsShown_ = 0, columnsShown_ = 0;
    bool small_ = false;

    char out_[16384];
    size_t outSize_ = 0;
};

}  // namespace terminal
