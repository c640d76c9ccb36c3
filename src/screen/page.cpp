// Drawing a page: lines go straight into text memory, one cell at a time.
#include "screen/screen.h"

void drawLine(const LineRecord* record, uint8_t row) {
    if (display.waitForRetrace) waitRetrace();
    uint16_t offset = static_cast<uint16_t>(row * ROW_BYTES);
    uint16_t attribute = static_cast<uint16_t>(display.textAttribute << 8);
    for (unsigned i = 0; i < record->length; ++i, offset += 2)
        videoPoke(display.videoSegment, offset, static_cast<uint16_t>(attribute | record->text[i]));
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
