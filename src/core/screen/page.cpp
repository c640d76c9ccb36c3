// Drawing a page: lines go straight into text memory, one cell at a time.
#include "core/screen/screen.h"

void drawLine(const LineRecord* record, uint8_t row) {
    if (display.waitForRetrace) waitRetrace();
    // A record is a counted string: its length byte, then its characters.
    videoWriteChars(display.videoSegment, static_cast<uint16_t>(row * ROW_BYTES), &record->length,
                    display.textAttribute);
}

void drawPage(int16_t topLine) {
    clearPageArea();
    int count = lineCount() - topLine;
    if (count > PAGE_LINES) count = PAGE_LINES;
    // One walk to the top line; every further line is the record right behind.
    const LineRecord* record = findLine(static_cast<uint16_t>(topLine + 1));
    for (uint8_t row = 0; row != count; ++row, record = nextRecord(record))
        drawLine(record, row);
}
