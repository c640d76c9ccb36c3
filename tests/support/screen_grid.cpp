// Screens as text for the tests.
#include "support/screen_grid.h"

#include <cstdio>

#include "support/escaped_bytes.h"

namespace testing_support {

// The low byte comes first: 41h, 1Fh becomes 1F41h, an 'A' with attribute 1Fh. An odd last byte is
// dropped.
std::vector<uint16_t> cellsFromBytes(const std::vector<uint8_t>& bytes) {
    std::vector<uint16_t> cells(bytes.size() / 2);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return cells;
}

std::string rowText(Cells screen, unsigned row) {
    std::string text;
    for (unsigned column = 0; column < model::COLUMNS; ++column)
        text += static_cast<char>(screen[row * model::COLUMNS + column] & 0xFF);
    return text;
}

// An empty line gives one blank and 79 NULs, matching the one-blank record that makeImage stores
// for it.
std::string pageRow(const std::string& line) {
    std::string text = line.empty() ? " " : line;
    text.resize(model::COLUMNS, '\0');
    return text;
}

std::string rowAttributes(Cells screen, unsigned row, unsigned from, unsigned to) {
    std::string seen;
    for (unsigned column = from; column <= to; ++column) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", screen[row * model::COLUMNS + column] >> 8);
        // The commas keep the search honest: in "1F,71" no two-digit value can match across
        // neighbours.
        if (seen.find(hex) == std::string::npos) seen += (seen.empty() ? "" : ",") + std::string(hex);
    }
    return seen;
}

std::string printable(const std::string& text) {
    // For a row of NULs alone the search gives npos, and adding 1 wraps it to 0, so 80 of them
    // print as "<80 NUL>".
    size_t end = text.find_last_not_of('\0') + 1;
    std::string out = escapedBytes(std::string_view(text).substr(0, end));
    if (end < text.size()) out += "<" + std::to_string(text.size() - end) + " NUL>";
    return out;
}

}  // namespace testing_support
