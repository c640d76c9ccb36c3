// Screens as text: rows of characters and of attributes, for comparing with expectations.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/native/model_pc.h"

namespace testing_support {

// The characters of a row of the shown screen, 80 bytes (NUL cells stay 00h).
std::string rowText(model::ModelPc& pc, unsigned row);

// A row's characters as the document line they should show: the text, then NUL cells.
std::string pageRow(const std::string& line);

// The distinct attributes of a row's cells from column `from` to `to` (inclusive), as
// "1F" or "1F,71"; in order of first appearance.
std::string rowAttributes(model::ModelPc& pc, unsigned row, unsigned from = 0, unsigned to = 79);

}  // namespace testing_support
