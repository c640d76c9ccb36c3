// Screens as text for the tests.
#include "support/screen_grid.h"

#include <cstdio>

namespace testing_support {

std::string rowText(model::ModelPc& pc, unsigned row) {
    std::string text;
    for (unsigned column = 0; column < model::COLUMNS; ++column)
        text += static_cast<char>(pc.cell(row, column) & 0xFF);
    return text;
}

std::string pageRow(const std::string& line) {
    std::string text = line.empty() ? " " : line;
    text.resize(model::COLUMNS, '\0');
    return text;
}

std::string rowAttributes(model::ModelPc& pc, unsigned row, unsigned from, unsigned to) {
    std::string seen;
    for (unsigned column = from; column <= to; ++column) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", pc.cell(row, column) >> 8);
        if (seen.find(hex) == std::string::npos) seen += (seen.empty() ? "" : ",") + std::string(hex);
    }
    return seen;
}

}  // namespace testing_support
