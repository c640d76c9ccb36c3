// Blanking the screen: the whole text memory, or the page area before each page.
#include "screen/screen.h"

void resetScreen() {
    uint16_t blank = static_cast<uint16_t>(display.textAttribute << 8 | ' ');
    for (uint16_t offset = 0; offset != RESET_CELLS * 2; offset += 2)
        videoPoke(display.videoSegment, offset, blank);
    biosSetBorder(static_cast<uint8_t>(display.textAttribute >> 4));
    // 80-column text, video on, blinking off; written on every adapter, never read back.
    writeCgaModeControl(0x09);
}

void clearPageArea() {
    if (display.waitForRetrace) waitRetrace();
    uint16_t empty = static_cast<uint16_t>(display.textAttribute << 8);  // NUL cells
    for (uint16_t offset = 0; offset != PAGE_LINES * ROW_BYTES; offset += 2)
        videoPoke(display.videoSegment, offset, empty);
}
