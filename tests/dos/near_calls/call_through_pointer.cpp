// A call through a pointer: where the calls are rewritten, its target is not known.
#include <stdint.h>

volatile uint16_t beeps;

void beep(uint16_t count) { beeps = uint16_t(beeps + count); }

void (*volatile handler)(uint16_t) = beep;

extern "C" [[noreturn]] __attribute__((used, externally_visible)) void dosViewerMain() {
    handler(7);
    for (;;) {}
}
