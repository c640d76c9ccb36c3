// Writing the whole document to the export file or to the printer.
#pragma once

#include <stdint.h>

[[noreturn]] void exportDocument();
[[noreturn]] void printDocument();
void writeLines(uint16_t handle);
