// The frame difference: the copy of the terminal's contents, row updates, scrolling,
// cleared rows and the cursor; the terminal writer says each on the terminal.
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

uint8_t commonAttribute(const uint16_t* screen) {
    unsigned counts[256] = {};
    for (unsigned i = 0; i < ROWS * COLUMNS; ++i) ++counts[screen[i] >> 8];
    unsigned best = 0;
    for (unsigned a = 1; a < 256; ++a)
        if (counts[a] > counts[best]) best = a;
    return static_cast<uint8_t>(best);
}

}  // namespace

// ---- cells -----------------------------------------------------------------------------

FrameDifference::FrameDifference(const Capabilities& caps, ColourDepth depth, const GlyphTable& glyphs)
    : caps_(caps), glyphs_(glyphs), writer_(caps, glyphs, table_) {
    buildLooks(table_, depth, caps_.bold != nullptr, caps_.smul != nullptr, caps_.rev != nullptr);
}

// The key a cell is compared by: the lowest attribute of the same look, and the byte,
// NUL and invisible characters as the blank they show.
uint16_t FrameDifference::cellKey(uint16_t cell) const {
    uint8_t attribute = table_.sameLook[cell >> 8];
    auto character = static_cast<uint8_t>(cell);
    if (character == 0 || table_.looks[attribute].blank) character = ' ';
    return static_cast<uint16_t>(attribute << 8 | character);
}

// A blank in the base attribute, as cells are compared.
uint16_t FrameDifference::baseBlank() const { return cellKey(static_cast<uint16_t>(base_ << 8 | ' ')); }

// Whether erased cells take the base attribute's look: with back colour erase, or where
// that look is the terminal's own (a cell erased without it has the terminal's colours).
bool FrameDifference::clearsToBase() const {
    const Look& look = table_.looks[table_.sameLook[base_]];
    return caps_.bce || (look.foreground < 0 && look.background < 0 && !look.reverse && !look.underline);
}

// Where the screen and the notice go in the window.
void FrameDifference::setWindow(unsigned height, unsigned width) {
    height_ = height;
    width_ = width;
    small_ = height_ < ROWS || width_ < COLUMNS;
    // The notice takes the line below the screen when there is one, else the last line.
    rowsShown_ = height_ > ROWS ? ROWS : (small_ ? height_ - 1 : height_);
    columnsShown_ = width_ < COLUMNS ? width_ : COLUMNS;
    writer_.setWindow(height, width);
    redrawAll_ = true;
}

void FrameDifference::forget() {
    writer_.forget();
    redrawAll_ = true;
}

// ---- updates ---------------------------------------------------------------------------

// Clears the window in the base attribute's look (so its blanks cost nothing to keep)
// and puts the notice of a small window up; every cell is then drawn anew.
void FrameDifference::redrawEverything(uint8_t base) {
    if (!writer_.entered()) writer_.enter();
    writer_.setLook(table_.sameLook[base]);
    const bool cleared = writer_.clear();
    base_ = base;
    bool clearedToBase = cleared && clearsToBase();
    uint16_t blank = baseBlank();
    for (uint16_t& cell : shown_) cell = clearedToBase ? blank : UNKNOWN;
    if (!clearedToBase) {
        // The window around the screen, which the model does not cover, like a monitor's
        // border in the base attribute (uncleared, the notice's line as well).
        for (unsigned r = 0; r < height_; ++r) {
            unsigned from = r < rowsShown_ ? columnsShown_ : 0;
            bool noticeLine = small_ && r == (height_ - 1 < ROWS ? height_ - 1 : ROWS);
            if (from >= width_ || (noticeLine && cleared)) continue;
            writer_.moveTo(r, from);
            for (unsigned c = from; c < width_; ++c) {
                if (caps_.am && !caps_.xenl && r == height_ - 1 && c == width_ - 1) break;  // would scroll
                writer_.writeCell(blank);
            }
        }
    }
    if (small_ && height_ > 0) {
        char notice[160];
        int size = std::snprintf(notice, sizeof notice,
                                 " Window %ux%u: make it at least 80x25 to see the whole page ", width_, height_);
        size_t shown = size < 0 ? 0 : static_cast<size_t>(size) < width_ ? static_cast<size_t>(size) : width_;
        writer_.moveTo(height_ - 1 < ROWS ? height_ - 1 : ROWS, 0);
        if (caps_.am && !caps_.xenl && shown == width_ && height_ - 1 < ROWS) --shown;
        // The base look reversed, as no attribute gives it.
        writer_.writeReversed(table_.sameLook[base], notice, shown);
    }
    redrawAll_ = false;
}

// A page that moved by a few lines is scrolled in the page rows: the rows it keeps then
// stay, and only those that came in are drawn.
bool FrameDifference::scrollPage() {
    if (!caps_.csr || !caps_.ri || rowsShown_ < PAGE_ROWS || columnsShown_ != COLUMNS || base_ < 0) return false;
    // Without back colour erase the rows that come in have the terminal's own colours and
    // are written out in full; right of the screen they would stay so.
    bool clearedToBase = clearsToBase();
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
    writer_.setLook(table_.sameLook[base_]);
    writer_.setScrollRegion(0, PAGE_ROWS - 1);
    uint16_t blank = clearedToBase ? baseBlank() : UNKNOWN;
    if (bestShift > 0) {
        writer_.scrollUp(moved, PAGE_ROWS - 1);
        std::memmove(shown_, shown_ + moved * COLUMNS, (PAGE_ROWS - moved) * COLUMNS * sizeof(uint16_t));
        for (unsigned i = (PAGE_ROWS - moved) * COLUMNS; i < PAGE_ROWS * COLUMNS; ++i) shown_[i] = blank;
    } else {
        writer_.scrollDown(moved);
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
    const Look& look = table_.looks[table_.sameLook[base_]];
    if (look.reverse || look.underline) return;
    uint16_t blank = baseBlank();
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
    writer_.setLook(table_.sameLook[base_]);
    writer_.setScrollRegion(first, PAGE_ROWS - 1);
    writer_.putParameterised(caps_.indn, static_cast<int>(PAGE_ROWS - first));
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
            bool rewrite = writer_.row() == static_cast<int>(row) && writer_.column() == static_cast<int>(c) && end - c <= 3;
            size_t bytes = 0;
            for (unsigned i = c; rewrite && i < end; ++i) {
                auto character = static_cast<uint8_t>(cells[i]);
                rewrite = (cells[i] >> 8) == writer_.look() && !glyphs_.lineDrawing[character];
                bytes += glyphs_.size[character];
            }
            if (rewrite && bytes <= 3) {
                for (unsigned i = c; i < end; ++i) writer_.writeCell(cells[i]);
            }
            c = end;
            continue;
        }
        const uint16_t key = cells[c];
        const auto attribute = static_cast<uint8_t>(key >> 8);
        const Look& look = table_.looks[attribute];
        bool erasable = (key & 0xFF) == ' ' && !look.reverse && !look.underline &&
                        (caps_.bce || (look.foreground < 0 && look.background < 0));
        if (erasable) {
            unsigned end = c;
            while (end < width && cells[end] == key) ++end;
            // To the end of the line: cells right of the screen are in the base look.
            bool toLineEnd = end == width && caps_.el && (width == width_ || (base_ >= 0 && table_.sameLook[base_] == attribute));
            const bool toEnd = toLineEnd && end - c >= 3;
            if (toEnd || (caps_.ech && end - c >= 8)) {
                writer_.moveTo(row, c);
                writer_.setLook(attribute);
                if (toEnd) writer_.put(caps_.el);
                else writer_.putParameterised(caps_.ech, static_cast<int>(end - c));
                for (unsigned i = c; i < end; ++i) shown[i] = key;
                c = end;
                continue;
            }
        }
        if (bottomRight && c == width_ - 1) break;  // writing there would scroll the window
        writer_.moveTo(row, c, true);
        writer_.writeCell(key);
        shown[c] = key;
        ++c;
    }
}

void FrameDifference::update(const uint16_t* screen, Cursor cursor, Output& out) {
    writer_.begin(out);
    // The attribute most cells have is what the window is cleared with.
    uint8_t base = commonAttribute(screen);
    if (base != base_) redrawAll_ = true;
    for (unsigned r = 0; r < rowsShown_; ++r)
        for (unsigned c = 0; c < columnsShown_; ++c) wanted_[r * COLUMNS + c] = cellKey(screen[r * COLUMNS + c]);
    if (redrawAll_) redrawEverything(base);
    else if (!scrollPage()) clearTrailingRows();
    for (unsigned r = 0; r < rowsShown_; ++r) drawRow(r, wanted_ + r * COLUMNS);
    writer_.resetScrollRegion();

    bool shown = cursor.shown && cursor.row < rowsShown_ && cursor.column < columnsShown_;
    if (shown) writer_.moveTo(cursor.row, cursor.column);
    // Shown only after the update, so it does not flicker across the cells being drawn.
    writer_.showCursor(shown);
    writer_.end();
}

void FrameDifference::leave(Output& out) {
    if (!writer_.entered()) return;
    writer_.begin(out);
    writer_.leave();
    writer_.end();
    redrawAll_ = true;
}

}  // namespace terminal
