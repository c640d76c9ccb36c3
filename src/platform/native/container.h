// The native container: the viewer executable, then the document block (the 21-byte
// header block and the line records), then a trailer holding the block's size and a magic
// word. Written by the builder, checked by the viewer at start and by `pagepak --info`.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace container {

constexpr size_t HEADER_SIZE = 21;           // image offsets 0 to 20
constexpr size_t LINE_COUNT_OFFSET = 3;      // u16, little-endian
constexpr size_t COLOUR_ATTRIBUTE_OFFSET = 5;
constexpr size_t UNUSED_OFFSET = 6;          // F1h 00h, never read
constexpr size_t EXPORT_NAME_OFFSET = 8;     // 13 bytes, NUL-terminated
constexpr size_t EXPORT_NAME_SIZE = 13;
constexpr unsigned MAX_LINE_COUNT = 32767;
constexpr unsigned MAX_LINE_LENGTH = 80;

// Trailer, the last 12 bytes of the file: the block's size (u32, little-endian), then
// the magic word. The viewer finds its document from the end of its own file.
constexpr std::array<uint8_t, 8> MAGIC = {'P', 'A', 'G', 'E', 'P', 'A', 'K', 0x01};
constexpr size_t TRAILER_SIZE = 4 + MAGIC.size();
constexpr size_t MIN_BLOCK_SIZE = HEADER_SIZE + 2;  // one record of one byte
constexpr size_t MAX_BLOCK_SIZE = HEADER_SIZE + MAX_LINE_COUNT * (1 + MAX_LINE_LENGTH);

// The header fields the builder chooses.
struct HeaderFields {
    uint16_t lineCount = 0;
    uint8_t colourAttribute = 0x1F;
    std::string exportFileName;  // a bare 8.3 name as isBareDosName accepts
};

// True for a name that DOS creates in the current directory: 1 to 8 characters,
// optionally a dot and 1 to 3 more, each an upper-case letter, a digit or one of
// ! # $ % & ' ( ) - @ ^ _ ` { } ~. No drive, no directory, no "..".
bool isBareDosName(std::string_view name);

// The 21-byte header block: three zero bytes where the DOS image has its entry jump,
// lineCount, colourAttribute, F1h 00h, exportFileName padded with NULs.
std::array<uint8_t, HEADER_SIZE> encodeHeader(const HeaderFields& fields);

// The records of these lines, each 1 to 80 bytes of code page 437 text.
std::vector<uint8_t> encodeRecords(const std::vector<std::string>& lines);

// The viewer executable with the header block, the records and the trailer behind it.
std::vector<uint8_t> appendDocument(std::span<const uint8_t> viewer, std::span<const uint8_t> header,
                                    std::span<const uint8_t> records);

// What a sound container carries.
struct DocumentBlock {
    std::vector<uint8_t> header;   // HEADER_SIZE bytes
    std::vector<uint8_t> records;  // exactly lineCount records, back to back
    uint16_t lineCount = 0;
    uint8_t colourAttribute = 0;
    std::string exportFileName;
};

struct CheckResult {
    bool ok() const { return error.empty(); }
    std::string error;  // one line saying what is wrong; empty when sound
    DocumentBlock document;
};

// Random access to a file's bytes. read fills out from offset and returns false when it
// cannot (a read error, or a range beyond size()).
class FileBytes {
public:
    virtual ~FileBytes() = default;
    virtual uint64_t size() const = 0;
    virtual bool read(uint64_t offset, uint8_t* out, size_t count) const = 0;
};

// Checks the trailer, every header field and every record. Reads the trailer and the
// block it describes, and nothing else.
CheckResult checkContainer(const FileBytes& file);
CheckResult checkContainer(std::span<const uint8_t> file);
// The same on a file by its path; a file that cannot be read is an error too.
CheckResult checkContainerFile(const std::string& path);

}  // namespace container
