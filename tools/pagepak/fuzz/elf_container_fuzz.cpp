// Fuzzes the ELF container check: it must never crash, never read outside the file, and
// hand back only what it has checked; what it accepts can be put into another executable.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "format/elf_container.h"
#include "format/export_name.h"

namespace {

// File bytes that trap on any read that does not lie within the file.
class GuardedBytes : public format::FileBytes {
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        if (offset > bytes_.size() || count > bytes_.size() - offset) __builtin_trap();
        std::copy_n(bytes_.begin() + static_cast<long>(offset), count, out);
        return true;
    }

private:
    const std::vector<uint8_t>& bytes_;
};

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    format::CheckResult result = format::checkElfContainer(GuardedBytes(file));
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

    // Where the section header table ends the file, the block can be put in again, and
    // the check then finds the same block.
    format::ElfContainer again = format::putDocumentSection(file, document.header, document.records);
    if (!again.error.empty()) return 0;
    format::CheckResult second = format::checkElfContainer(again.bytes);
    require(second.ok() && second.document.records == document.records && second.document.header == document.header);
    return 0;
}
