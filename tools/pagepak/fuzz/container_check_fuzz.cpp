// Fuzzes the container check: it must never crash, never read below the block the trailer
// describes, and hand back only what it has checked.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "format/container.h"
#include "format/export_name.h"

namespace {

// File bytes that trap on any read below the lowest offset the check may touch.
class GuardedBytes : public format::FileBytes {
public:
    GuardedBytes(const std::vector<uint8_t>& bytes, uint64_t lowestAllowed) : bytes_(bytes), lowest_(lowestAllowed) {}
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

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    // With bit 0 of the first byte set, the rest is a block and gets a fitting trailer, so
    // that the fuzzer spends its time on the header and the records.
    if (data[0] & 1) {
        uint32_t blockSize = static_cast<uint32_t>(file.size());
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(blockSize >> (8 * i)));
        file.insert(file.end(), format::MAGIC.begin(), format::MAGIC.end());
    }

    // Below the trailer only the block it names may be read.
    uint64_t lowest = file.size() >= format::TRAILER_SIZE ? file.size() - format::TRAILER_SIZE : 0;
    if (file.size() >= format::TRAILER_SIZE &&
        std::equal(format::MAGIC.begin(), format::MAGIC.end(), file.end() - format::MAGIC.size())) {
        const uint8_t* trailer = &file[lowest];
        uint64_t blockSize = trailer[0] | trailer[1] << 8 | trailer[2] << 16 | static_cast<uint64_t>(trailer[3]) << 24;
        if (blockSize <= lowest) lowest -= blockSize;
    }

    format::CheckResult result = format::checkContainer(GuardedBytes(file, lowest));
    if (!result.ok()) return 0;

    const format::DocumentBlock& document = result.document;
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

    // What was accepted, appended again, is accepted again with the same fields.
    std::vector<uint8_t> again = format::appendDocument({}, document.header, document.records);
    format::CheckResult second = format::checkContainer(again);
    require(second.ok() && second.document.records == document.records && second.document.header == document.header);
    return 0;
}
