// Blanking the screen: the whole text memory, or the page area before each page.
#include "core/screen/screen.h"

void resetScreen() {
    videoFill(display.videoSegment, static_cast<uint16_t>(display.textAttribute << 8 | ' '), RESET_CELLS);
    biosSetBorder(static_cast<uint8_t>(display.textAttribute >> 4));
    // 80-column text, video on, blinking off; written on every adapter, never read back.
    writeCgaModeControl(0x09);
}

void clearPageArea() {
    if (display.waitForRetrace) waitRetrace();
    videoFill(display.videoSegment, static_cast<uint16_t>(display.textAttribute << 8), PAGE_LINES * SCREEN_COLUMNS);  // NUL cells
}
