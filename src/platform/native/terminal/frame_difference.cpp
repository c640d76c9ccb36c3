// The frame difference: looks, the copy of the terminal's contents, row updates,
// scrolling, cleared rows and the cursor.
#include "platform/native/terminal/frame_difference.h"

#include <stdint.h>

#include <cstdio>
#include <cstring>

namespace terminal {

namespace {

constexpr unsigned ROWS = FrameDifference::ROWS, COLUMNS = FrameDifference::COLUMNS;
constexpr unsigned PAGE_ROWS = FrameDifference::PAGE_ROWS;
constexpr unsigned MAX_SCROLL = 4;    // the farthest move looked for
constexpr uint16_t UNKNOWN = 0x0000;  // cellKey() never gives it: NUL becomes a blank

// "ESC [ params m", the form in which two colour changes can share one sequence.
bool isPlainSgr(const char* text, size_t size) {
    if (size < 4 || text[0] != '\033' || text[1] != '[' || text[size - 1] != 'm') return false;
    for (size_t i = 2; i + 1 < size; ++i)
        if ((text[i] < '0' || text[i] > '9') && text[i] != ';') return false;
    return true;
}

uint8_t commonAttribute(const uint16_t* screen) {
    unsigned counts[256] = {};
    for (unsigned i = 0; i < ROWS * COLUMNS; ++i) ++counts[screen[i] >> 8];
    unsigned best = 0;
    for (unsigned a = 1; a < 256; ++a)
        if (counts[a] > counts[best]) best = a;
    return static_cast<uint8_t>(best);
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

const char* FrameDifference::expanded(const char* capability, int first, int second) const {
    return capability && caps_.expand ? caps_.expand(capability, first, second) : nullptr;
}

void FrameDifference::putParameterised(const char* capability, int first, int second) {
    if (const char* text = expanded(capability, first, second)) {
        char bytes[64];
        put(bytes, withoutPadding(text, bytes, sizeof bytes));
    }
}

size_t FrameDifference::parameterisedLength(const char* capability, int first, int second) const {
    const char* text = expanded(capability, first, second);
    return text ? std::strlen(text) : SIZE_MAX;
}

// ---- looks and cells -------------------------------------------------------------------

FrameDifference::FrameDifference(const Capabilities& caps, ColourDepth depth, const GlyphTable& glyphs)
    : caps_(caps), glyphs_(glyphs) {
    buildLooks(depth);
}

void FrameDifference::buildLooks(ColourDepth depth) {
    // The lowest attribute of each look is found through a small hash table of looks.
    constexpr unsigned SLOTS = 512;
    int16_t slot[SLOTS];
    uint32_t slotKey[SLOTS];
    for (int16_t& s : slot) s = -1;
    for (unsigned attribute = 0; attribute < 256; ++attribute) {
        CellLook cell = lookFor(depth, static_cast<uint8_t>(attribute), 0x07);
        Look look;
        look.bold = cell.bold && caps_.bold;
        look.underline = cell.underline && caps_.smul;
        look.reverse = cell.reverse && caps_.rev;
        look.blank = cell.blank;
        if (depth != ColourDepth::None) {
            // With base 07h a look's pair is the attribute's own colour code.
            PairColours colours = pairColours(depth, cell.pair, 0x07);
            look.foreground = colours.foreground;
            look.background = colours.background;
        }
        looks_[attribute] = look;
        auto key = static_cast<uint32_t>((look.foreground + 1) | (look.background + 1) << 8 | look.bold << 16 |
                                         look.underline << 17 | look.reverse << 18 | look.blank << 19);
        unsigned at = (key * 2654435761u) >> 23;  // 9 bits
        while (slot[at] >= 0 && slotKey[at] != key) at = (at + 1) % SLOTS;
        if (slot[at] < 0) slot[at] = static_cast<int16_t>(attribute), slotKey[at] = key;
        sameLook_[attribute] = static_cast<uint8_t>(slot[at]);
    }
}

// The key a cell is compared by: the lowest attribute of the same look, and the byte,
// NUL and invisible characters as the blank they show.
uint16_t FrameDifference::cellKey(uint16_t cell) const {
    uint8_t attribute = sameLook_[cell >> 8];
    auto character = static_cast<uint8_t>(cell);
    if (character == 0 || looks_[attribute].blank) character = ' ';
    return static_cast<uint16_t>(attribute << 8 | character);
}

// Where the screen and the notice go in the window.
void FrameDifference::setWindow(unsigned height, unsigned width) {
    height_ = height;
    width_ = width;
    small_ = height_ < ROWS || width_ < COLUMNS;
    // The notice takes the line below the screen when there is one, else the last line.
    rowsShown_ = height_ > ROWS ? ROWS : (small_ ? height_ - 1 : height_);
    columnsShown_ = width_ < COLUMNS ? width_ : COLUMNS;
    redrawAll_ = true;
}

// ---- the terminal's state --------------------------------------------------------------

void FrameDifference::setLineDrawing(bool on) {
    if (on == lineDrawingOn_) return;
    put(on ? caps_.smacs : caps_.rmacs);
    lineDrawingOn_ = on;
}

// From the look in force to that of attribute: attributes that must go need the reset,
// which also resets the colours; colours that change are set, both in one sequence
// where the terminal's strings allow.
void FrameDifference::setLook(uint8_t attribute) {
    const Look& wanted = looks_[attribute];
    if (look_ >= 0 && looks_[look_] == wanted) return;
    Look now;  // after a reset: no attributes, the terminal's own colours
    if (look_ >= 0) now = looks_[look_];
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

// The shortest way there that this terminal offers from where the cursor is. forCell: a
// character is written there next, so a cursor waiting to wrap may simply do so.
void FrameDifference::moveTo(unsigned row, unsigned column, bool forCell) {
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

void FrameDifference::writeCell(uint16_t key) {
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
void FrameDifference::advance(unsigned cells) {
    column_ += static_cast<int>(cells);
    if (caps_.am && !caps_.xenl && row_ >= 0 && column_ >= static_cast<int>(width_)) {
        ++row_;
        column_ = 0;
    }
}

void FrameDifference::resetScrollRegion() {
    if (!regionSet_) return;
    regionSet_ = false;
    if (!caps_.csr) return;  // a terminal without margins has none set
    putParameterised(caps_.csr, 0, static_cast<int>(height_) - 1);
    row_ = column_ = 0;  // setting the margins homes the cursor
}

void FrameDifference::forget() {
    regionSet_ = caps_.csr != nullptr;
    lineDrawingOn_ = caps_.smacs && caps_.rmacs;
    look_ = -1;
    cursorVisible_ = -1;
    row_ = column_ = -1;
    redrawAll_ = true;
}

// ---- updates ---------------------------------------------------------------------------

// Clears the window in the base attribute's look (so its blanks cost nothing to keep)
// and puts the notice of a small window up; every cell is then drawn anew.
void FrameDifference::redrawEverything(uint8_t base) {
    if (!entered_) {
        put(caps_.smcup);
        entered_ = true;
        look_ = -1;
        lineDrawingOn_ = false;
        cursorVisible_ = -1;
        // A program before this one may have left margins set (where the terminal has any).
        regionSet_ = caps_.csr != nullptr;
        resetScrollRegion();
    }
    setLook(sameLook_[base]);
    const bool cleared = caps_.clear != nullptr;
    put(caps_.clear);
    // Without a clear the cursor stays where it was, and every cell is written.
    row_ = column_ = cleared ? 0 : -1;
    base_ = base;
    const Look& look = looks_[sameLook_[base]];
    bool plain = look.foreground < 0 && look.background < 0 && !look.reverse && !look.underline;
    // Without back colour erase a cleared cell has the terminal's own colours.
    bool clearedToBase = cleared && (caps_.bce || plain);
    uint16_t blank = cellKey(static_cast<uint16_t>(base << 8 | ' '));
    for (uint16_t& cell : shown_) cell = clearedToBase ? blank : UNKNOWN;
    if (!clearedToBase) {
        // The window around the screen, which the model does not cover, like a monitor's
        // border in the base attribute (uncleared, the notice's line as well).
        for (unsigned r = 0; r < height_; ++r) {
            unsigned from = r < rowsShown_ ? columnsShown_ : 0;
            bool noticeLine = small_ && r == (height_ - 1 < ROWS ? height_ - 1 : ROWS);
            if (from >= width_ || (noticeLine && cleared)) continue;
            moveTo(r, from);
            for (unsigned c = from; c < width_; ++c) {
                if (caps_.am && !caps_.xenl && r == height_ - 1 && c == width_ - 1) break;  // would scroll
                writeCell(blank);
            }
        }
    }
    if (small_ && height_ > 0) {
        char notice[160];
        int size = std::snprintf(notice, sizeof notice,
                                 " Window %ux%u: make it at least 80x25 to see the whole page ", width_, height_);
        size_t shown = size < 0 ? 0 : static_cast<size_t>(size) < width_ ? static_cast<size_t>(size) : width_;
        moveTo(height_ - 1 < ROWS ? height_ - 1 : ROWS, 0);
        // The base look reversed, as no attribute gives it: a look of its own, reset after.
        setLook(sameLook_[base]);
        put(caps_.rev);
        if (caps_.am && !caps_.xenl && shown == width_ && height_ - 1 < ROWS) --shown;
        put(notice, shown);
        look_ = -1;
        advance(static_cast<unsigned>(shown));
    }
    redrawAll_ = false;
}

// A page that moved by a few lines is scrolled in the page rows: the rows it keeps then
// stay, and only those that came in are drawn.
bool FrameDifference::scrollPage() {
    if (!caps_.csr || !caps_.ri || rowsShown_ < PAGE_ROWS || columnsShown_ != COLUMNS || base_ < 0) return false;
    const Look& look = looks_[sameLook_[base_]];
    bool plain = look.foreground < 0 && look.background < 0 && !look.reverse && !look.underline;
    // Without back colour erase the rows that come in have the terminal's own colours and
    // are written out in full; right of the screen they would stay so.
    bool clearedToBase = caps_.bce || plain;
    if (!clearedToBase && width_ != COLUMNS) return false;
    auto rowDiffers = [&](unsigned wantedRow, unsigned shownRow) {
        return std::memcmp(wanted_ + wantedRow * COLUMNS, shown_ + shownRow * COLUMNS, COLUMNS * sizeof(uint16_t)) != 0;
    };
    unsigned before = 0;
    for (unsigned r = 0; r < PAGE_ROWS; ++r) before += rowDiffers(r, r);
    if (before < 3) return false;
    int bestShift = 0;
    unsigned bestRows = before;
    for (int shift = -static_cast<int>(MAX_SCROLL); shift <= static_cast<int>(MAX_SCROLL); ++shift) {
        if (shift == 0) continue;
        // shift > 0: the text moved up by shift rows (the page went on by lines).
        unsigned moved = static_cast<unsigned>(shift < 0 ? -shift : shift), rows = moved;
        for (unsigned r = 0; r + moved < PAGE_ROWS && rows < bestRows; ++r)
            rows += shift > 0 ? rowDiffers(r, r + moved) : rowDiffers(r + moved, r);
        if (rows < bestRows) bestShift = shift, bestRows = rows;
    }
    // Scrolling costs about what a short row of text does.
    if (bestShift == 0 || bestRows + 2 > before) return false;

    unsigned moved = static_cast<unsigned>(bestShift < 0 ? -bestShift : bestShift);
    // The rows that come in take the colours in force: those of the base.
    setLook(sameLook_[base_]);
    putParameterised(caps_.csr, 0, PAGE_ROWS - 1);
    regionSet_ = true;
    row_ = column_ = 0;  // setting the margins homes the cursor
    uint16_t blank = clearedToBase ? cellKey(static_cast<uint16_t>(base_ << 8 | ' ')) : UNKNOWN;
    if (bestShift > 0) {
        moveTo(PAGE_ROWS - 1, 0);
        for (unsigned i = 0; i < moved; ++i) put(caps_.ind);
        column_ = 0;
        std::memmove(shown_, shown_ + moved * COLUMNS, (PAGE_ROWS - moved) * COLUMNS * sizeof(uint16_t));
        for (unsigned i = (PAGE_ROWS - moved) * COLUMNS; i < PAGE_ROWS * COLUMNS; ++i) shown_[i] = blank;
    } else {
        for (unsigned i = 0; i < moved; ++i) put(caps_.ri);
        std::memmove(shown_ + moved * COLUMNS, shown_, (PAGE_ROWS - moved) * COLUMNS * sizeof(uint16_t));
        for (unsigned i = 0; i < moved * COLUMNS; ++i) shown_[i] = blank;
    }
    return true;
}

// Page rows that are to be blank from some row to the bottom of the page are cleared in
// one go: a scroll region of just those rows scrolled by its height fills them with
// blanks in the base colours (back colour erase), instead of erasing them row by row.
void FrameDifference::clearTrailingRows() {
    if (!caps_.csr || !caps_.indn || !caps_.bce || rowsShown_ < PAGE_ROWS || columnsShown_ != COLUMNS || base_ < 0)
        return;
    const Look& look = looks_[sameLook_[base_]];
    if (look.reverse || look.underline) return;
    uint16_t blank = cellKey(static_cast<uint16_t>(base_ << 8 | ' '));
    unsigned first = PAGE_ROWS;
    while (first > 0) {
        const uint16_t* cells = wanted_ + (first - 1) * COLUMNS;
        unsigned c = 0;
        while (c < COLUMNS && cells[c] == blank) ++c;
        if (c != COLUMNS) break;
        --first;
    }
    unsigned differing = 0;
    for (unsigned r = first; r < PAGE_ROWS; ++r)
        differing += std::memcmp(wanted_ + r * COLUMNS, shown_ + r * COLUMNS, COLUMNS * sizeof(uint16_t)) != 0;
    // About five bytes a row erased one by one, against some twenty for the region.
    if (first == 0 || differing < 5) return;
    setLook(sameLook_[base_]);
    putParameterised(caps_.csr, static_cast<int>(first), PAGE_ROWS - 1);
    putParameterised(caps_.indn, static_cast<int>(PAGE_ROWS - first));
    regionSet_ = true;
    row_ = column_ = 0;  // setting the margins homes the cursor
    for (unsigned i = first * COLUMNS; i < PAGE_ROWS * COLUMNS; ++i) shown_[i] = blank;
}

// Sends the cells of one row that differ from what the terminal shows. Unchanged
// stretches are stepped over (or written again where that is shorter), and blanks that
// the terminal can erase in the right colours are erased rather than written.
void FrameDifference::drawRow(unsigned row, const uint16_t* cells) {
    uint16_t* shown = shown_ + row * COLUMNS;
    const unsigned width = columnsShown_;
    unsigned last = width;
    while (last > 0 && cells[last - 1] == shown[last - 1]) --last;
    if (last == 0) return;
    const bool bottomRight = caps_.am && !caps_.xenl && row == height_ - 1;
    unsigned c = 0;
    while (c < last) {
        if (cells[c] == shown[c]) {
            unsigned end = c;
            while (end < last && cells[end] == shown[end]) ++end;
            // Written again when that is no longer than a move: the same look, plain text.
            bool rewrite = row_ == static_cast<int>(row) && column_ == static_cast<int>(c) && end - c <= 3;
            size_t bytes = 0;
            for (unsigned i = c; rewrite && i < end; ++i) {
                auto character = static_cast<uint8_t>(cells[i]);
                rewrite = (cells[i] >> 8) == look_ && !glyphs_.lineDrawing[character];
                bytes += glyphs_.size[character];
            }
            if (rewrite && bytes <= 3) {
                for (unsigned i = c; i < end; ++i) writeCell(cells[i]);
            }
            c = end;
            continue;
        }
        const uint16_t key = cells[c];
        const auto attribute = static_cast<uint8_t>(key >> 8);
        const Look& look = looks_[attribute];
        bool erasable = (key & 0xFF) == ' ' && !look.reverse && !look.underline &&
                        (caps_.bce || (look.foreground < 0 && look.background < 0));
        if (erasable) {
            unsigned end = c;
            while (end < width && cells[end] == key) ++end;
            // To the end of the line: cells right of the screen are in the base look.
            bool toLineEnd = end == width && caps_.el && (width == width_ || (base_ >= 0 && sameLook_[base_] == attribute));
            if (toLineEnd && end - c >= 3) {
                moveTo(row, c);
                setLook(attribute);
                put(caps_.el);
                for (unsigned i = c; i < end; ++i) shown[i] = key;
                c = end;
                continue;
            }
            if (caps_.ech && end - c >= 8) {
                moveTo(row, c);
                setLook(attribute);
                putParameterised(caps_.ech, static_cast<int>(end - c));
                for (unsigned i = c; i < end; ++i) shown[i] = key;
                c = end;
                continue;
            }
        }
        if (bottomRight && c == width_ - 1) break;  // writing there would scroll the window
        moveTo(row, c, true);
        writeCell(key);
        shown[c] = key;
        ++c;
    }
}

void FrameDifference::update(const uint16_t* screen, Cursor cursor, Output& out) {
    out_ = &out;
    // The attribute most cells have is what the window is cleared with.
    uint8_t base = commonAttribute(screen);
    if (base != base_) redrawAll_ = true;
    for (unsigned r = 0; r < rowsShown_; ++r)
        for (unsigned c = 0; c < columnsShown_; ++c) wanted_[r * COLUMNS + c] = cellKey(screen[r * COLUMNS + c]);
    if (redrawAll_) redrawEverything(base);
    else if (!scrollPage()) clearTrailingRows();
    for (unsigned r = 0; r < rowsShown_; ++r) drawRow(r, wanted_ + r * COLUMNS);
    resetScrollRegion();

    if (cursor.shown && cursor.row < rowsShown_ && cursor.column < columnsShown_) {
        moveTo(cursor.row, cursor.column);
        // Shown only after the update, so it does not flicker across the cells being drawn.
        if (cursorVisible_ != 1 && caps_.cnorm) put(caps_.cnorm), cursorVisible_ = 1;
    } else if (cursorVisible_ != 0 && caps_.civis) {
        // A hidden cursor stays wherever the drawing left it.
        put(caps_.civis);
        cursorVisible_ = 0;
    }
    out_ = nullptr;
}

void FrameDifference::leave(Output& out) {
    if (!entered_) return;
    out_ = &out;
    resetScrollRegion();
    setLineDrawing(false);
    moveTo(height_ - 1, 0);
    put(caps_.sgr0);
    if (cursorVisible_ != 1) put(caps_.cnorm);
    put(caps_.rmcup);
    out_ = nullptr;
    entered_ = false;
    look_ = -1;
    row_ = column_ = -1;
    cursorVisible_ = -1;
    redrawAll_ = true;
}

}  // namespace terminal
