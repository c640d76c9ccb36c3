// The key-help line on the status row, written cell by cell through the BIOS.
#include "core/screen/screen.h"

// Columns 0 to 78; column 79 is never written. 18h and 19h are the arrow glyphs.
constinit const char statusLineText[] =
    "Keys: PgDn PgUp Home End \x18\x19 (0-9) Esc:Exit                                     ";

static_assert(sizeof statusLineText == STATUS_LINE_LENGTH + 1, "the key help fills columns 0 to 78");

// The nibbles swapped, then bit 7 cleared: 07h gives 70h, 1Fh gives 71h.
uint8_t statusAttribute(uint8_t textAttribute) {
    return static_cast<uint8_t>(((textAttribute << 4) | (textAttribute >> 4)) & 0x7F);
}

void drawStatusLine() {
    uint8_t attribute = statusAttribute(display.textAttribute);
    for (uint8_t column = 0; column != STATUS_LINE_LENGTH; ++column) {
        setCursorPos(STATUS_ROW, column);
        biosWriteCharAttr(static_cast<uint8_t>(statusLineText[column]), attribute);
    }
}
