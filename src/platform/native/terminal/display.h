// The model PC's 80 x 25 text screen in a terminal, drawn with the terminal's own
// control strings (terminfo).
//
// The display reads the terminal's description (capabilities.h), chooses the glyphs of
// the locale (glyphs.h) and lets the frame difference (frame_difference.h) work out the
// bytes of each update, which go out in one write.
//
// The writes go to a description of the terminal of the display's own that does not
// block, and wait for room where signals are seen: an ending signal drops the rest of
// a frame that the terminal does not take, and the terminal is given back with a wait
// of at most a second, so that a terminal which stopped reading cannot keep the program
// from ending.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <optional>

#include "platform/native/terminal/capabilities.h"
#include "platform/native/terminal/colours.h"
#include "platform/native/terminal/frame_difference.h"
#include "platform/native/terminal/glyphs.h"
#include "platform/pc/machine.h"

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
    void show(pc::Machine& pc);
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
    const char* restoreBytes() const { return restore_; }
    size_t restoreSize() const { return restoreSize_; }

private:
    // What the display draws with once the terminal is taken: its capabilities, its
    // glyphs, and the frame difference on them (which keeps the first two by reference).
    // Kept in the display itself: the viewer takes no memory from a heap for it.
    struct Drawing {
        CapabilityText text;
        Capabilities caps;
        ColourDepth depth;
        GlyphTable glyphs;
        FrameDifference frame;

        Drawing(int outFd, ColourDepth probed);
    };

    void readSize(int outFd);
    void leave();
    static bool sendTo(void* display, const char* bytes, size_t count);
    bool send(const char* bytes, size_t count);

    int fd_ = -1;
    int writer_ = -1;          // where the output goes: a description of its own, or fd_
    bool ownWriter_ = false;   // writer_ was opened by this display
    bool restoring_ = false;   // what goes out gives the terminal back: it is not dropped
    int probedFd_ = -1;  // the terminal whose description probe() left loaded
    bool started_ = false;
    ColourDepth depth_ = ColourDepth::None;
    bool alternateScreen_ = false;
    std::optional<Drawing> drawing_;  // from start() on

    char restore_[64] = {};
    size_t restoreSize_ = 0;

    unsigned height_ = pc::ROWS, width_ = pc::COLUMNS;
    Output output_{sendTo, this};
};

}  // namespace terminal
