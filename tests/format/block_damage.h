// Damage done to a sound document block, and what the check must then say: one table that
// every reader of blocks is run against (the check itself, the native container, the DOS
// executable, the native viewer's loader and pagepak --info).
#pragma once

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "format/layout.h"

namespace block_damage {

using Bytes = std::vector<uint8_t>;

struct Damage {
    const char* name;
    void (*apply)(Bytes& header, Bytes& records);
    const char* message;  // found in the reader's error, whatever it prefixes
};

inline void setLineCount(Bytes& header, unsigned count) {
    header[layout::LINE_COUNT_OFFSET] = static_cast<uint8_t>(count & 0xFF);
    header[layout::LINE_COUNT_OFFSET + 1] = static_cast<uint8_t>(count >> 8);
}
inline unsigned lineCountOf(const Bytes& header) {
    return header[layout::LINE_COUNT_OFFSET] | header[layout::LINE_COUNT_OFFSET + 1] << 8;
}

// Each works on any sound block of at least two lines.
inline const Damage DAMAGES[] = {
    {"lineCount 0", [](Bytes& h, Bytes&) { setLineCount(h, 0); }, "lineCount is 0 (must be 1 to 32744)"},
    {"lineCount above the limit", [](Bytes& h, Bytes&) { setLineCount(h, layout::MAX_LINE_COUNT + 1u); },
     "lineCount is 32745"},
    {"lineCount one more than the records", [](Bytes& h, Bytes&) { setLineCount(h, lineCountOf(h) + 1); },
     "the records end after"},
    {"lineCount one less than the records", [](Bytes& h, Bytes&) { setLineCount(h, lineCountOf(h) - 1); },
     "bytes follow the last of"},
    {"a record of length 0", [](Bytes&, Bytes& r) { r[0] = 0; }, "line 1 has length 0 (must be 1 to 80)"},
    {"a record of length 81", [](Bytes&, Bytes& r) { r[0] = 81; }, "line 1 has length 81 (must be 1 to 80)"},
    {"the last record cut short", [](Bytes&, Bytes& r) { r.pop_back(); }, "runs past the end of the block"},
    {"an export name without its NUL",
     [](Bytes& h, Bytes&) { std::fill_n(h.begin() + layout::EXPORT_NAME_OFFSET, layout::EXPORT_NAME_SIZE, 'A'); },
     "the export file name has no NUL within its 13 bytes"},
    {"an export name with a directory", [](Bytes& h, Bytes&) { h[layout::EXPORT_NAME_OFFSET + 1] = '/'; },
     "is not a bare DOS 8.3 name"},
    {"an empty export name", [](Bytes& h, Bytes&) { h[layout::EXPORT_NAME_OFFSET] = 0; },
     "the export file name \"\" is not a bare DOS 8.3 name"},
    {"an export name that is a DOS device",
     [](Bytes& h, Bytes&) {
         std::fill_n(h.begin() + layout::EXPORT_NAME_OFFSET, layout::EXPORT_NAME_SIZE, 0);
         std::copy_n("LPT1.TXT", 8, h.begin() + layout::EXPORT_NAME_OFFSET);
     },
     "the export file name \"LPT1.TXT\" is a DOS device"},
};

}  // namespace block_damage
