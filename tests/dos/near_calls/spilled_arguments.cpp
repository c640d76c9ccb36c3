// Four arguments: -mregparm=3 has three registers for them, so the fourth is on the stack.
#include <stdint.h>

volatile uint16_t result;

[[gnu::noipa]] uint16_t sum(uint16_t a, uint16_t b, uint16_t c, uint16_t d) { return uint16_t(a + b + c + d); }

extern "C" [[noreturn]] __attribute__((used, externally_visible)) void dosViewerMain() {
    result = sum(1, 2, 3, 4);
    for (;;) {}
}
