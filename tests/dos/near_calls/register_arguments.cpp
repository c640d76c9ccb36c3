// Calls that keep every argument in a register: three for a function in a namespace, two
// beside a member function's `this`, two beside the pointer to a returned structure, and a
// 64-bit value in EAX:EDX with one more in ECX.
#include <stdint.h>

namespace screen {
[[gnu::noipa]] uint16_t cell(uint8_t character, uint8_t attribute, uint16_t bias) {
    return uint16_t((attribute << 8 | character) + bias);
}
}  // namespace screen

struct Counter {
    uint16_t total;
    [[gnu::noipa]] void add(uint16_t a, uint16_t b) { total = uint16_t(total + a + b); }
};

struct Position {
    uint16_t row, column, page;
};

[[gnu::noipa]] Position at(uint16_t row, uint16_t column) { return {row, column, 0}; }

[[gnu::noipa]] uint32_t high(uint64_t value, uint16_t bias) { return uint32_t(value >> 32) + bias; }

Counter counter;
volatile uint32_t sink;

extern "C" [[noreturn]] __attribute__((used, externally_visible)) void dosViewerMain() {
    counter.add(screen::cell('A', 0x1F, 2), 3);
    Position position = at(4, 5);
    sink = high(uint64_t{position.row} << 32 | position.column, counter.total);
    for (;;) {}
}
