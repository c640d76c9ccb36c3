// A structure returned by value: the pointer to the result takes EAX, so the third argument
// is on the stack, and a mangled name does not show the return type.
#include <stdint.h>

struct Cell {
    uint16_t row, column, attribute;
};

volatile uint16_t sink;

[[gnu::noipa]] Cell makeCell(uint16_t row, uint16_t column, uint16_t attribute) { return {row, column, attribute}; }

extern "C" [[noreturn]] __attribute__((used, externally_visible)) void dosViewerMain() {
    Cell cell = makeCell(1, 2, 3);
    sink = cell.attribute;
    for (;;) {}
}
