// A 32-bit call written by hand: the rewrite leaves inline assembly alone, so only the
// linked image shows that it pushes a 4-byte return address to a 16-bit return.
#include <stdint.h>

volatile uint16_t ticks;

[[gnu::noipa]] __attribute__((used)) void tick() { ticks = uint16_t(ticks + 1); }

extern "C" [[noreturn]] __attribute__((used, externally_visible)) void dosViewerMain() {
    asm volatile("calll %P0" : : "i"(tick) : "eax", "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
    for (;;) {}
}
