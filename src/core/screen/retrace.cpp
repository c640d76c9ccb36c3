// Waiting for the CGA's vertical retrace, so writes to text memory do not show as snow.
#include "core/screen/screen.h"

// Returns during a retrace, at once if one is under way. A display whose status port
// never shows the bit must not hang the viewer: give up after 65,535 polls (a CGA shows
// it every frame, long before that).
void waitRetrace() {
    constexpr uint8_t VERTICAL_RETRACE = 0x08;
    for (uint16_t polls = 0xFFFF; polls != 0; --polls)
        if (readCgaStatus() & VERTICAL_RETRACE) return;
}
