// Saying things on this terminal: the bytes of a look, a cursor move, line drawing, the
// scroll region and the cursor's visibility, each sent only when the terminal's state, kept
// here, does not already show it. The frame difference decides what to draw; this says it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/native/terminal/capabilities.h"
#include "platform/native/terminal/colours.h"
#include "platform/native/terminal/glyphs.h"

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

class TerminalWriter {
public:
    static constexpr unsigned PAGE_ROWS = 24;  // the rows a scroll region holds at most

    // caps, glyphs and looks stay the caller's.
    TerminalWriter(const Capabilities& caps, const GlyphTable& glyphs, const LookTable& looks)
        : caps_(caps), glyphs_(glyphs), looks_(looks) {}
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;

    // The bytes go to out until end().
    void begin(Output& out) { out_ = &out; }
    void end() { out_ = nullptr; }
    void setWindow(unsigned height, unsigned width) { height_ = height, width_ = width; }

    void put(const char* text) { out_->put(text); }
    void put(const char* bytes, size_t count) { out_->put(bytes, count); }
    void putParameterised(const char* capability, int first, int second = 0);
    // The length of the capability with these parameters; SIZE_MAX when it does not expand.
    size_t parameterisedLength(const char* capability, int first, int second = 0) const;

    // The terminal taken over (alternate screen), its state then known; and cleared in
    // the look in force (by ed where the cursor is known to be at the top-left corner, else
    // by clear). Whether it was cleared: without either the cursor is not known.
    void enter();
    bool clear();
    // Gives the screen back as curses programs leave it: the cursor on the last line,
    // attributes reset, the cursor shown, the terminal's own screen back.
    void leave();
    bool entered() const { return entered_; }
    // A frame was cut short: every part of the state is set anew by the next output.
    void forget();

    // The look of an attribute (the lowest of its look, as cells are keyed).
    void setLook(uint8_t attribute);
    int look() const { return look_; }  // -1 unknown
    void setLineDrawing(bool on);
    // The shortest way there that this terminal offers from where the cursor is. forCell:
    // a character is written there next, so a cursor waiting to wrap may simply do so.
    void moveTo(unsigned row, unsigned column, bool forCell = false);
    int row() const { return row_; }        // -1 unknown
    int column() const { return column_; }  // -1 unknown; the width: a wrap pending
    void writeCell(uint16_t key);           // attribute << 8 | character, at the cursor
    // Text in the look of attribute reversed, a look no attribute gives; unknown after.
    void writeReversed(uint8_t attribute, const char* text, size_t count);

    // Margins around rows top to bottom (the cursor goes home), and back to the whole window.
    void setScrollRegion(unsigned top, unsigned bottom);
    void resetScrollRegion();
    // The region's text moved up by lines from its bottom row, or down from its top row
    // (where setting it left the cursor).
    void scrollUp(unsigned lines, unsigned bottom);
    void scrollDown(unsigned lines);

    // The cursor shown where it stands, or hidden.
    void showCursor(bool shown);

private:
    const char* expanded(const char* capability, int first, int second = 0) const;
    void advance(unsigned cells);

    const Capabilities& caps_;
    const GlyphTable& glyphs_;
    const LookTable& looks_;
    Output* out_ = nullptr;  // between begin() and end()

    unsigned height_ = 25, width_ = 80;
    // The terminal's state as this writer left it.
    bool entered_ = false;
    int row_ = -1, column_ = -1;  // the cursor; -1 unknown; column_ == width_: wrap pending
    int look_ = -1;               // attribute whose look is set; -1 unknown
    bool lineDrawingOn_ = false;
    bool regionSet_ = false;  // a scroll region within the page rows is in force
    int cursorVisible_ = -1;  // -1 unknown
};

}  // namespace terminal
