// The container for executables that carry no section of their own for the document (the
// Windows viewer): the viewer executable, then the document block (header and records),
// then a trailer holding the block's size and a magic word. Written by the builder, checked
// by the viewer at start and by `pagepak --info`. The Linux viewer keeps its block in an
// ELF section instead (elf_container.h), which strip keeps.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "format/block.h"

namespace format {

// Trailer, the last 12 bytes of the file: the block's size (u32, little-endian), then
// the magic word. The viewer finds its document from the end of its own file.
constexpr std::array<uint8_t, 8> MAGIC = {'P', 'A', 'G', 'E', 'P', 'A', 'K', 0x01};
constexpr size_t TRAILER_SIZE = 4 + MAGIC.size();

// The viewer executable with the header, the records and the trailer behind it.
std::vector<uint8_t> appendDocument(std::span<const uint8_t> viewer, std::span<const uint8_t> header,
                                    std::span<const uint8_t> records);

// Random access to a file's bytes. read fills out from offset and returns false when it
// cannot (a read error, or a range beyond size()). Each loader reads its file its own way.
class FileBytes {
public:
    virtual uint64_t size() const = 0;
    virtual bool read(uint64_t offset, uint8_t* out, size_t count) const = 0;

protected:
    ~FileBytes() = default;  // never deleted through this interface
};

// Where a container holds its document block, judged up to the block's own bytes; error
// is the container check's message when it holds none (or a damaged trailer says so).
struct DocumentPlace {
    uint64_t offset = 0, size = 0;
    Message error;
};

// The block that the trailer describes. Reads the trailer and nothing else.
DocumentPlace findTrailerDocument(const FileBytes& file);

// Bytes already in memory as a file.
class SpanBytes : public FileBytes {
public:
    explicit SpanBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
        for (size_t i = 0; i < count; ++i) out[i] = bytes_[offset + i];
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
};

// Checks the trailer, then the block it describes with checkBlock. Reads the trailer and
// the block, and nothing else.
CheckResult checkContainer(const FileBytes& file);
CheckResult checkContainer(std::span<const uint8_t> file);

}  // namespace format
