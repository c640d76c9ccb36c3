// A member function with three arguments: `this` takes EAX, so the third argument is read
// from the stack, although the function's name lists only three parameters.
#include <stdint.h>

struct Counter {
    uint16_t total;
    [[gnu::noipa]] void add(uint16_t a, uint16_t b, uint16_t c) { total = uint16_t(total + a + b + c); }
};

Counter counter;

extern "C" [[noreturn]] __attribute__((used, externally_visible)) void dosViewerMain() {
    counter.add(1, 2, 3);
    for (;;) {}
}
