// A tmux capture with escapes (capture-pane -p -N -e) read back into cells: the
// character and the colours and attributes tmux holds for each one.
#pragma once

#include <string>
#include <vector>

namespace terminal_tests {

struct PaneCell {
    std::string text = " ";  // one character, UTF-8
    int foreground = -1;     // terminal colour 0-255; -1 the terminal's default
    int background = -1;
    bool bold = false, underline = false, reverse = false;
};

class PaneGrid {
public:
    explicit PaneGrid(const std::string& capture);
    unsigned rows() const { return static_cast<unsigned>(cells_.size()); }
    // How many cells of a row the capture holds (blanks at its end may be left out).
    unsigned columns(unsigned row) const {
        return row < cells_.size() ? static_cast<unsigned>(cells_[row].size()) : 0;
    }
    // A cell; a blank with default colours outside what was captured.
    PaneCell at(unsigned row, unsigned column) const;
    // The colours in force after a row's last character: tmux leaves the blanks at the
    // end of a row out of a capture, but writes the change of colour that they carry.
    PaneCell trailing(unsigned row) const;
    // The characters of a row from column `from`, `count` of them.
    std::string text(unsigned row, unsigned from = 0, unsigned count = 80) const;

private:
    std::vector<std::vector<PaneCell>> cells_;
    std::vector<PaneCell> trailing_;
};

}  // namespace terminal_tests
