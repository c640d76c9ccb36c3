// The SGR subset tmux writes in captures: 0, 1, 4, 7 and their resets, the 8, 16 and
// 256-colour forms. The state carries over from one row to the next, as tmux writes it.
#include "tests/terminal/pane_grid.h"

#include <cstdlib>

namespace terminal_tests {

namespace {

// Turns the bytes of a tmux capture into rows of cells that a test can look up by row and column.
// The constructor walks the bytes once with a running PaneCell as the current style: applySgr
// changes it at a colour sequence, and a printed character copies it and fills in its own text,
// through lineDrawing when it stands between SO and SI. The style in force at a row's end is
// stored beside the row, for trailing(). Lookups outside the captured cells give a default blank,
// so callers need no bounds checks.
void applySgr(PaneCell& state, const std::string& parameters) {
    std::vector<int> values;
    size_t start = 0;
    for (;;) {
        size_t end = parameters.find_first_of(";:", start);
        std::string part = parameters.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty part counts as 0, so a bare ESC[m gives the list {0} and resets the style;
        // "1;31" gives {1, 31}, bold and then foreground 1.
        values.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        int v = values[i];
        if (v == 0) state = PaneCell{};
        else if (v == 1) state.bold = true;
        else if (v == 4) state.underline = true;
        else if (v == 7) state.reverse = true;
        else if (v == 22) state.bold = false;
        else if (v == 24) state.underline = false;
        else if (v == 27) state.reverse = false;
        else if (v >= 30 && v <= 37) state.foreground = v - 30;
        else if (v == 39) state.foreground = -1;
        else if (v >= 40 && v <= 47) state.background = v - 40;
        else if (v == 49) state.background = -1;
        else if (v >= 90 && v <= 97) state.foreground = v - 90 + 8;
        else if (v >= 100 && v <= 107) state.background = v - 100 + 8;
        else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
            (v == 38 ? state.foreground : state.background) = values[i + 2];
            // Steps over the 5 and the colour number: in 38;5;4 the 4 is a colour and must not be
            // read again as underline.
            i += 2;
        }
    }
}

// tmux writes cells of the VT100 line-drawing set as their letters between SO and SI.
std::string lineDrawing(char letter) {
    // The two tables run in parallel: q is at index 5 and gives GLYPHS[5], U+2500. A letter added
    // here needs its glyph at the same place there.
    static const std::string LETTERS = "jklmnqtuvwxa`~0fgyz{},+.-";
    static const char* const GLYPHS[] = {"\u2518", "\u2510", "\u250C", "\u2514", "\u253C", "\u2500", "\u251C",
                                         "\u2524", "\u2534", "\u252C", "\u2502", "\u2592", "\u25C6", "\u00B7",
                                         "\u2588", "\u00B0", "\u00B1", "\u2264", "\u2265", "\u03C0", "\u00A3",
                                         "\u2190", "\u2192", "\u2193", "\u2191"};
    size_t index = LETTERS.find(letter);
    return index == std::string::npos ? std::string(1, letter) : GLYPHS[index];
}

}  // namespace

PaneGrid::PaneGrid(const std::string& capture) {
    PaneCell state;
    bool shifted = false;  // between SO and SI
    std::vector<PaneCell> row;
    for (size_t i = 0; i < capture.size();) {
        unsigned char c = static_cast<unsigned char>(capture[i]);
        if (c == '\n') {
            cells_.push_back(std::move(row));
            trailing_.push_back(state);
            row.clear();
            ++i;
        } else if (c == 0x0E || c == 0x0F) {
            shifted = c == 0x0E;
            ++i;
        } else if (c == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
            size_t end = capture.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
            // A sequence cut off by the end of the capture ends the reading; the cells before it
            // are still stored below.
            if (end == std::string::npos) break;
            if (capture[end] == 'm') applySgr(state, capture.substr(i + 2, end - i - 2));
            i = end + 1;
        } else {
            size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            PaneCell cell = state;
            cell.text = shifted && length == 1 ? lineDrawing(static_cast<char>(c)) : capture.substr(i, length);
            row.push_back(cell);
            i += length;
        }
    }
    if (!row.empty()) {
        cells_.push_back(std::move(row));
        trailing_.push_back(state);
    }
}

PaneCell PaneGrid::trailing(unsigned row) const { return row < trailing_.size() ? trailing_[row] : PaneCell{}; }

PaneCell PaneGrid::at(unsigned row, unsigned column) const {
    if (row >= cells_.size() || column >= cells_[row].size()) return PaneCell{};
    return cells_[row][column];
}

// Columns past the captured end add a space each: a row holding "abc" read with count 5 gives
// "abc" and two spaces.
std::string PaneGrid::text(unsigned row, unsigned from, unsigned count) const {
    std::string out;
    for (unsigned c = from; c < from + count; ++c) out += at(row, c).text;
    return out;
}

}  // namespace terminal_tests
