// The terminal writer: the output buffer, looks, cursor moves, line drawing, the scroll
// region and the cursor's visibility, with the state the terminal is left in.
#include "platform/native/terminal/terminal_writer.h"

#include <stdint.h>

#include <cstring>

namespace terminal {

namespace {

// "ESC [ params m", the form in which two colour changes can share one sequence.
bool isPlainSgr(const char* text, size_t size) {
    if (size < 4 || text[0] != '\033' || text[1] != '[' || text[size - 1] != 'm') return false;
    for (size_t i = 2; i + 1 < size; ++i)
        if ((text[i] < '0' || text[i] > '9') && text[i] != ';') return false;
    return true;
}

}  // namespace

// ---- output ----------------------------------------------------------------------------

void Output::put(const char* bytes, size_t count) {
    if (size_ + count > sizeof buffer_) flush();
    if (dropped_) return;  // the rest of a frame cut short
    if (count > sizeof buffer_) {
        if (!send_(to_, bytes, count)) dropped_ = true;
        return;
    }
    std::memcpy(buffer_ + size_, bytes, count);
    size_ += count;
}

void Output::put(const char* text) {
    if (text) put(text, std::strlen(text));
}

void Output::flush() {
    if (size_ && !send_(to_, buffer_, size_)) dropped_ = true;
    size_ = 0;
}

const char* TerminalWriter::expanded(const char* capability, int first, int second) const {
    return capability && caps_.expand ? caps_.expand(capability, first, second) : nullptr;
}

void TerminalWriter::putParameterised(const char* capability, int first, int second) {
    if (const char* text = expanded(capability, first, second)) {
        char bytes[64];
        put(bytes, withoutPadding(text, bytes, sizeof bytes));
    }
}

size_t TerminalWriter::parameterisedLength(const char* capability, int first, int second) const {
    const char* text = expanded(capability, first, second);
    return text ? std::strlen(text) : SIZE_MAX;
}

// ---- the terminal's state --------------------------------------------------------------

void TerminalWriter::enter() {
    put(caps_.smcup);
    entered_ = true;
    look_ = -1;
    lineDrawingOn_ = false;
    cursorVisible_ = -1;
    // A program before this one may have left margins set (where the terminal has any).
    regionSet_ = caps_.csr != nullptr;
    resetScrollRegion();
}

bool TerminalWriter::clear() {
    // From the top-left corner (where the margins just set have put the cursor) clearing
    // to the end of the screen clears all of it, without the move that a clear starts with.
    if (row_ == 0 && column_ == 0 && caps_.ed) {
        put(caps_.ed);
        return true;
    }
    const bool cleared = caps_.clear != nullptr;
    put(caps_.clear);
    // Without a clear the cursor stays where it was, and every cell is written.
    row_ = column_ = cleared ? 0 : -1;
    return cleared;
}

void TerminalWriter::leave() {
    resetScrollRegion();
    setLineDrawing(false);
    moveTo(height_ - 1, 0);
    put(caps_.sgr0);
    if (cursorVisible_ != 1) put(caps_.cnorm);
    put(caps_.rmcup);
    entered_ = false;
    look_ = -1;
    row_ = column_ = -1;
    cursorVisible_ = -1;
}

void TerminalWriter::forget() {
    regionSet_ = caps_.csr != nullptr;
    lineDrawingOn_ = caps_.smacs && caps_.rmacs;
    look_ = -1;
    cursorVisible_ = -1;
    row_ = column_ = -1;
}

void TerminalWriter::setLineDrawing(bool on) {
    if (on == lineDrawingOn_) return;
    put(on ? caps_.smacs : caps_.rmacs);
    lineDrawingOn_ = on;
}

// From the look in force to that of attribute: attributes that must go need the reset,
// which also resets the colours; colours that change are set, both in one sequence
// where the terminal's strings allow.
void TerminalWriter::setLook(uint8_t attribute) {
    const Look& wanted = looks_.looks[attribute];
    if (look_ >= 0 && looks_.looks[look_] == wanted) return;
    Look now;  // after a reset: no attributes, the terminal's own colours
    if (look_ >= 0) now = looks_.looks[look_];
    if (look_ < 0 || (now.bold && !wanted.bold) || (now.underline && !wanted.underline) ||
        (now.reverse && !wanted.reverse)) {
        setLineDrawing(false);
        put(caps_.sgr0);
        now = Look{};
        lineDrawingOn_ = false;
    }
    if (wanted.bold && !now.bold) put(caps_.bold);
    if (wanted.underline && !now.underline) put(caps_.smul);
    if (wanted.reverse && !now.reverse) put(caps_.rev);
    char foreground[32] = {}, background[32] = {};
    size_t foregroundSize = 0, backgroundSize = 0;
    auto expand = [this](const char* capability, int colour, char* into, size_t room) -> size_t {
        const char* text = expanded(capability, colour);
        return text ? withoutPadding(text, into, room) : 0;
    };
    if (wanted.foreground >= 0 && wanted.foreground != now.foreground)
        foregroundSize = expand(caps_.setaf, wanted.foreground, foreground, sizeof foreground);
    if (wanted.background >= 0 && wanted.background != now.background)
        backgroundSize = expand(caps_.setab, wanted.background, background, sizeof background);
    if (foregroundSize && backgroundSize && isPlainSgr(foreground, foregroundSize) &&
        isPlainSgr(background, backgroundSize)) {
        // ESC [ 97 m and ESC [ 44 m as ESC [ 97 ; 44 m.
        foreground[foregroundSize - 1] = ';';
        put(foreground, foregroundSize);
        put(background + 2, backgroundSize - 2);
    } else {
        put(foreground, foregroundSize);
        put(background, backgroundSize);
    }
    look_ = attribute;
}

void TerminalWriter::moveTo(unsigned row, unsigned column, bool forCell) {
    auto r = static_cast<int>(row), c = static_cast<int>(column);
    bool known = row_ >= 0 && column_ >= 0;
    bool pending = known && column_ >= static_cast<int>(width_);  // the last column written
    if (known && !pending && r == row_ && c == column_) return;

    enum { CUP, HOME, WRAP, FEEDS, DOWN, RETURN_DOWN, RIGHT, RETURN, RETURN_RIGHT, HPA, VPA } best = CUP;
    size_t bestSize = SIZE_MAX;
    auto consider = [&](decltype(best) way, size_t size) {
        if (size < bestSize) best = way, bestSize = size;
    };
    if (r == 0 && c == 0 && caps_.home) consider(HOME, std::strlen(caps_.home));
    const int down = r - row_;
    if (known && down >= 1 && down <= 4) {
        // A line feed at the bottom of a scroll region scrolls it instead: every feed
        // here is made above row r, which must then lie inside the region.
        bool mayFeed = !regionSet_ || r <= static_cast<int>(PAGE_ROWS) - 1;
        if (mayFeed) {
            if (down == 1 && c == 0 && pending && forCell && caps_.am && caps_.xenl) consider(WRAP, 0);
            if (c == 0 && caps_.nextLine) consider(FEEDS, 2 * static_cast<size_t>(down));
            if (caps_.lineTabulation && !pending && c == column_) consider(DOWN, static_cast<size_t>(down));
            if (caps_.lineTabulation && c == 0) consider(RETURN_DOWN, 1 + static_cast<size_t>(down));
        }
    }
    if (known && r == row_ && c == 0) consider(RETURN, 1);
    // The moves that take parameters are worked out only when nothing short is at hand.
    if (bestSize > 2 && known && r == row_) {
        if (!pending && c > column_ && caps_.cuf) consider(RIGHT, parameterisedLength(caps_.cuf, c - column_));
        if (c > 0 && caps_.cuf) consider(RETURN_RIGHT, 1 + parameterisedLength(caps_.cuf, c));
        if (caps_.hpa) consider(HPA, parameterisedLength(caps_.hpa, c));
    }
    if (bestSize > 2 && known && !pending && c == column_ && caps_.vpa)
        consider(VPA, parameterisedLength(caps_.vpa, r));
    if (bestSize > 2) consider(CUP, parameterisedLength(caps_.cup, r, c));
    if (best == CUP && bestSize == SIZE_MAX) {
        // Cursor addressing that does not expand: where the cursor is stays unknown.
        row_ = column_ = -1;
        return;
    }
    switch (best) {
    case CUP: putParameterised(caps_.cup, r, c); break;
    case HOME: put(caps_.home); break;
    case WRAP: break;  // the character written next goes to the start of the next row
    case FEEDS: for (int i = 0; i < down; ++i) put(caps_.nextLine); break;
    case RETURN_DOWN: put("\r", 1); [[fallthrough]];
    case DOWN: for (int i = 0; i < down; ++i) put("\v", 1); break;
    case RIGHT: putParameterised(caps_.cuf, c - column_); break;
    case RETURN: put("\r", 1); break;
    case RETURN_RIGHT: put("\r", 1); putParameterised(caps_.cuf, c); break;
    case HPA: putParameterised(caps_.hpa, c); break;
    case VPA: putParameterised(caps_.vpa, r); break;
    }
    row_ = r;
    column_ = c;
}

void TerminalWriter::writeCell(uint16_t key) {
    auto attribute = static_cast<uint8_t>(key >> 8), character = static_cast<uint8_t>(key);
    if (attribute != look_) setLook(attribute);  // keys hold the lowest attribute of a look
    if (char line = glyphs_.lineDrawing[character]) {
        setLineDrawing(true);
        put(&line, 1);
    } else {
        setLineDrawing(false);
        put(glyphs_.bytes[character], glyphs_.size[character]);
    }
    advance(1);
}

// The cursor after text of this many cells. Past the last column it waits to wrap, and
// only a return or an address is sure to move it from there; but a terminal with automatic
// margins that wraps at once stands at the next row's start already (its bottom-right
// cell, which would scroll it, is never written).
void TerminalWriter::advance(unsigned cells) {
    column_ += static_cast<int>(cells);
    if (caps_.am && !caps_.xenl && row_ >= 0 && column_ >= static_cast<int>(width_)) {
        ++row_;
        column_ = 0;
    }
}

void TerminalWriter::writeReversed(uint8_t attribute, const char* text, size_t count) {
    setLook(attribute);
    put(caps_.rev);
    put(text, count);
    look_ = -1;
    advance(static_cast<unsigned>(count));
}

void TerminalWriter::setScrollRegion(unsigned top, unsigned bottom) {
    putParameterised(caps_.csr, static_cast<int>(top), static_cast<int>(bottom));
    regionSet_ = true;
    row_ = column_ = 0;  // setting the margins homes the cursor
}

void TerminalWriter::resetScrollRegion() {
    if (!regionSet_) return;
    regionSet_ = false;
    if (!caps_.csr) return;  // a terminal without margins has none set
    putParameterised(caps_.csr, 0, static_cast<int>(height_) - 1);
    row_ = column_ = 0;  // setting the margins homes the cursor
}

void TerminalWriter::scrollUp(unsigned lines, unsigned bottom) {
    moveTo(bottom, 0);
    for (unsigned i = 0; i < lines; ++i) put(caps_.ind);
    column_ = 0;
}

void TerminalWriter::scrollDown(unsigned lines) {
    for (unsigned i = 0; i < lines; ++i) put(caps_.ri);
}

void TerminalWriter::showCursor(bool shown) {
    if (shown) {
        if (cursorVisible_ != 1 && caps_.cnorm) put(caps_.cnorm), cursorVisible_ = 1;
    } else if (cursorVisible_ != 0 && caps_.civis) {
        // A hidden cursor stays wherever the drawing left it.
        put(caps_.civis);
        cursorVisible_ = 0;
    }
}

}  // namespace terminal
