// What the Windows viewer keeps in place of the PC: text memory, the BIOS cursor and
// border, the program segment prefix and the document. The services act on the one
// instance; the console shows it.
#pragma once

#include <stdint.h>

#include <vector>

namespace windows_pc {

constexpr unsigned TEXT_CELLS = 8192;  // the text memory at B800h
constexpr unsigned COLUMNS = 80;
constexpr unsigned ROWS = 25;

struct Machine {
    uint16_t textMemory[TEXT_CELLS];
    uint16_t cursorShape = 0x0607;
    uint8_t cursorRow = 0, cursorColumn = 0;
    uint8_t border = 0;
    uint8_t psp[256] = {};
    std::vector<uint8_t> header, records;  // the document block, checked at start
};

Machine& machine();

}  // namespace windows_pc
