// The model PC's 80 x 25 text screen in a terminal, through ncursesw.
//
// The cells are drawn into an 80 x 25 pad that the terminal shows from its top-left
// corner; a window too small for it shows what fits and a line asking for more room.
// Only cells that changed since the last refresh are touched, and curses sends only what
// differs from what the terminal shows.
#pragma once

#include <stdint.h>

#include <string>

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
    bool start(int outFd, int inFd);
    bool started() const { return screen_ != nullptr; }
    // Whether the terminal has a screen of its own for full-screen programs, which it
    // leaves again at the end (vt100 has none: what the viewer last showed stays).
    bool hasAlternateScreen() const { return alternateScreen_; }

    // Brings the terminal up to date with the model: cells, cursor, small-window notice.
    void show(model::ModelPc& pc);
    // Ctrl-L: the next show() repaints the whole terminal.
    void requestRepaint();
    // The window changed size: takes the new size; the next show() redraws.
    void windowChanged(int outFd);
    // Gives the terminal back for a while (suspend) and takes it again.
    void suspend();
    void resume();
    // Gives the terminal back for good.
    void stop();

    // What restores the terminal's output state (attributes, cursor, main screen), for
    // a handler that can do no more than write bytes.
    const std::string& restoreBytes() const { return restoreBytes_; }

private:
    void buildGlyphs();
    void layOut();
    static uint8_t commonAttribute(const uint16_t* memory);
    void setBase(uint8_t attribute);

    struct ScreenHandle;
    ScreenHandle* screen_ = nullptr;
    static ScreenHandle* retired_;  // a stopped screen, kept (see stop())
    ColourDepth depth_ = ColourDepth::None;
    bool alternateScreen_ = false;
    std::string restoreBytes_;

    uint16_t shown_[model::ROWS * model::COLUMNS] = {};  // cells as last put in the pad
    bool redrawAll_ = true;     // the pad must be filled from scratch
    bool layoutChanged_ = true;  // the window's size changed since the last show
    int cursorVisible_ = -1;     // what curs_set last made it; -1 unknown
    int background_ = -1;        // the attribute on pair 0 (the base); -1 none yet
    int pairs_ = 0;              // colour pairs in use
    unsigned rowsShown_ = 0, columnsShown_ = 0;
};

}  // namespace terminal
