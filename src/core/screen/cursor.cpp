// The hardware cursor, through the BIOS.
#include "core/screen/screen.h"

void hideCursor() { biosSetCursorShape(0x2000); }  // start line 20h: no cursor

void showCursor() {
    constexpr uint8_t MONO_TEXT_MODE = 7;
    biosSetCursorShape(biosVideoMode() == MONO_TEXT_MODE ? 0x0C0D : 0x0607);
}

void setCursorPos(uint8_t row, uint8_t column) { biosSetCursorPos(row, column); }
