// Screens as text, for comparing with expectations: one set of helpers for every screen a
// test reads (the model PC's text memory, a DOSBox capture, a target's screen read back).
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <vector>

#include "platform/native/model_pc.h"

namespace testing_support {

// An 80 x 25 screen, row by row: each cell a character (low byte) and an attribute.
using Cells = std::span<const uint16_t>;

// What the model PC's display shows.
inline Cells cellsOf(model::ModelPc& pc) { return {pc.activeMemory(), model::ROWS * model::COLUMNS}; }

// Cells from little-endian bytes, as a capture of text memory holds them.
std::vector<uint16_t> cellsFromBytes(const std::vector<uint8_t>& bytes);

// The characters of a row, 80 bytes (NUL cells stay 00h).
std::string rowText(Cells screen, unsigned row);
inline std::string rowText(model::ModelPc& pc, unsigned row) { return rowText(cellsOf(pc), row); }

// A row's characters as the document line they should show: the text, then NUL cells.
std::string pageRow(const std::string& line);

// The distinct attributes of a row's cells from column `from` to `to` (inclusive), as
// "1F" or "1F,71"; in order of first appearance.
std::string rowAttributes(Cells screen, unsigned row, unsigned from = 0, unsigned to = 79);
inline std::string rowAttributes(model::ModelPc& pc, unsigned row, unsigned from = 0, unsigned to = 79) {
    return rowAttributes(cellsOf(pc), row, from, to);
}

// Text for a failure message: printable ASCII as it is, other bytes as \xNN, and a run of
// NUL cells at the end of a row as a count.
std::string printable(const std::string& text);

}  // namespace testing_support
