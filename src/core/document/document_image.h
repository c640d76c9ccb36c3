// The document carried inside the executable: its fixed header and its line records.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "format/layout.h"
#include "core/services.h"

// The fixed area at image offset 0. The builder writes it; the viewer only reads it.
struct DocumentImage {
    uint8_t entryJump[3];       // E9h and a displacement on DOS; unused on the other targets
    uint16_t lineCount;         // number of LineRecords, little-endian, 1 to MAX_LINE_COUNT
    uint8_t colourAttribute;    // page attribute on colour adapters; high nibble = border
    uint8_t unused[2];          // F1h 00h, never read
    char exportFileName[13];    // NUL-terminated bare 8.3 name that /f creates
} __attribute__((packed));

static_assert(offsetof(DocumentImage, lineCount) == layout::LINE_COUNT_OFFSET);
static_assert(offsetof(DocumentImage, colourAttribute) == layout::COLOUR_ATTRIBUTE_OFFSET);
static_assert(offsetof(DocumentImage, unused) == layout::UNUSED_OFFSET);
static_assert(offsetof(DocumentImage, exportFileName) == layout::EXPORT_NAME_OFFSET);
static_assert(sizeof DocumentImage::exportFileName == layout::EXPORT_NAME_SIZE);
static_assert(sizeof(DocumentImage) == layout::HEADER_SIZE);

using layout::MAX_LINE_LENGTH;

// One line: a length byte (1 to MAX_LINE_LENGTH) and that many code page 437 characters.
// Records lie back to back behind the viewer's code; only the first `length` text bytes exist.
struct LineRecord {
    uint8_t length;
    uint8_t text[MAX_LINE_LENGTH];
};

// The header of this executable's own document.
inline const DocumentImage& documentImage() {
    return *reinterpret_cast<const DocumentImage*>(imageHeader());
}

inline uint16_t lineCount() { return documentImage().lineCount; }

// The record right behind `record`.
inline const LineRecord* nextRecord(const LineRecord* record) {
    return reinterpret_cast<const LineRecord*>(record->text + record->length);
}

// The record of line `lineNumber`, counted from 1 (1 to lineCount), found by walking
// from the first record; there is no index.
const LineRecord* findLine(uint16_t lineNumber);
