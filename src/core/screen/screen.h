// The text screen: adapter choice, reset, cursor, retrace waits, page and status line.
#pragma once

#include <stdint.h>

#include "core/document/document_image.h"

using layout::PAGE_LINES;            // rows 0 to 23 show the page
constexpr uint8_t STATUS_ROW = 24;   // the key-help line
constexpr uint8_t SCREEN_COLUMNS = 80;
constexpr uint16_t ROW_BYTES = 160;  // 80 cells of character and attribute
constexpr uint16_t RESET_CELLS = 8192;
constexpr uint16_t COLOUR_SEGMENT = 0xB800;
constexpr uint16_t MONO_SEGMENT = 0xB000;

struct DisplayState {
    uint16_t videoSegment;  // B800h colour, B000h monochrome; chosen once by detectAdapter
    uint8_t textAttribute;  // attribute of page text and of every cleared cell
    bool waitForRetrace;    // snow-safe writing, turned on by /c
};

extern DisplayState display;

void detectAdapter();
void resetScreen();
void clearPageArea();
void drawLine(const LineRecord* record, uint8_t row);
void drawPage(int16_t topLine);
void drawStatusLine();
uint8_t statusAttribute(uint8_t textAttribute);
void hideCursor();
void showCursor();
void setCursorPos(uint8_t row, uint8_t column);
void waitRetrace();

constexpr uint8_t STATUS_LINE_LENGTH = 79;  // columns 0 to 78
extern const char statusLineText[STATUS_LINE_LENGTH + 1];
