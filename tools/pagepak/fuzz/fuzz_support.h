// What the container fuzzers share: file bytes that trap on a read where the check may not
// read, and the properties every document a check accepts must have.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "format/container.h"
#include "format/export_name.h"

namespace fuzz_support {

inline void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Traps on any read below lowestAllowed or beyond the end of the file.
class GuardedBytes : public format::FileBytes {
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes, uint64_t lowestAllowed = 0)
        : bytes_(bytes), lowest_(lowestAllowed) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        if (offset < lowest_ || offset > bytes_.size() || count > bytes_.size() - offset) __builtin_trap();
        std::copy_n(bytes_.begin() + static_cast<long>(offset), count, out);
        return true;
    }

private:
    const std::vector<uint8_t>& bytes_;
    uint64_t lowest_;
};

// A header of its size, fields in range, and exactly lineCount sound records.
inline void requireSound(const format::DocumentBlock& document) {
    require(document.header.size() == layout::HEADER_SIZE);
    require(document.lineCount >= 1 && document.lineCount <= layout::MAX_LINE_COUNT);
    require(format::isBareDosName(document.exportFileName));
    size_t at = 0;
    for (unsigned line = 0; line < document.lineCount; ++line) {
        require(at < document.records.size());
        unsigned length = document.records[at];
        require(length >= 1 && length <= layout::MAX_LINE_LENGTH);
        at += 1 + length;
    }
    require(at == document.records.size());
}

}  // namespace fuzz_support
