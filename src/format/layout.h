// The document block's layout, defined once: the header fields at fixed offsets, the line
// records and the page size. Read by the viewer core on every target, by the builder and by
// every loader; the DOS entry code and linker script check their own layout against it.
//
// The numbers are macros so that assembly (the DOS entry code) can include this file too;
// C++ code uses the constants below them.
#pragma once

#define PAGEPAK_HEADER_SIZE 21               /* image offsets 0 to 20 */
#define PAGEPAK_LINE_COUNT_OFFSET 3          /* u16, little-endian */
#define PAGEPAK_COLOUR_ATTRIBUTE_OFFSET 5    /* u8: page attribute, high nibble the border */
#define PAGEPAK_UNUSED_OFFSET 6              /* F1h 00h, never read */
#define PAGEPAK_EXPORT_NAME_OFFSET 8         /* 13 bytes, a NUL-terminated 8.3 name */
#define PAGEPAK_EXPORT_NAME_SIZE 13

#ifndef __ASSEMBLER__
#include <stdint.h>

namespace layout {

constexpr uint16_t HEADER_SIZE = PAGEPAK_HEADER_SIZE;
constexpr uint16_t LINE_COUNT_OFFSET = PAGEPAK_LINE_COUNT_OFFSET;
constexpr uint16_t COLOUR_ATTRIBUTE_OFFSET = PAGEPAK_COLOUR_ATTRIBUTE_OFFSET;
constexpr uint16_t UNUSED_OFFSET = PAGEPAK_UNUSED_OFFSET;
constexpr uint16_t EXPORT_NAME_OFFSET = PAGEPAK_EXPORT_NAME_OFFSET;
constexpr uint16_t EXPORT_NAME_SIZE = PAGEPAK_EXPORT_NAME_SIZE;
constexpr uint8_t UNUSED_BYTES[2] = {0xF1, 0x00};

// The page: rows 0 to 23 of the screen, and the unit of PgDn, PgUp, End and page numbers.
constexpr uint8_t PAGE_LINES = 24;

// A record is a length byte, 1 to MAX_LINE_LENGTH, and that many code page 437 bytes.
constexpr uint8_t MAX_LINE_LENGTH = 80;
// lineCount is 1 to MAX_LINE_COUNT. The viewer's line numbers are signed 16-bit, and the
// largest proposal it makes is PgDn from the last line, lineCount - 1 + PAGE_LINES: that
// must not pass 32767, where it would wrap round to a negative line and show the start.
constexpr uint16_t MAX_LINE_COUNT = 32767 - (PAGE_LINES - 1);
static_assert(MAX_LINE_COUNT - 1 + PAGE_LINES == 32767);

}  // namespace layout
#endif
