// The document block: the 21-byte header and the line records behind it. Encoding for the
// builder, and the one check that every loader and the builder run on a block.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/layout.h"
#include "format/message.h"

namespace format {

// The header fields the builder chooses.
struct HeaderFields {
    uint16_t lineCount = 0;
    uint8_t colourAttribute = 0x1F;
    std::string exportFileName;  // a bare 8.3 name as isBareDosName accepts
};

// The header: three zero bytes where the DOS image has its entry jump, lineCount,
// colourAttribute, F1h 00h, exportFileName padded with NULs.
std::array<uint8_t, layout::HEADER_SIZE> encodeHeader(const HeaderFields& fields);

// The records of these lines, each 1 to 80 bytes of code page 437 text.
std::vector<uint8_t> encodeRecords(const std::vector<std::string>& lines);

// Each record's text in turn, as a view into the records. A length byte that would run past
// their end ends the walk: records the check has passed have none.
template <class Each>
void forEachLine(std::span<const uint8_t> records, Each each) {
    for (size_t at = 0; at < records.size() && records.size() - at - 1 >= records[at]; at += 1 + size_t{records[at]})
        each(std::string_view(reinterpret_cast<const char*>(records.data() + at + 1), records[at]));
}

// The smallest and largest block a sound document makes.
constexpr size_t MIN_BLOCK_SIZE = layout::HEADER_SIZE + 2;  // one record of one byte
constexpr size_t MAX_BLOCK_SIZE = layout::HEADER_SIZE + size_t{layout::MAX_LINE_COUNT} * (1 + layout::MAX_LINE_LENGTH);

// What a sound block carries.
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
    int systemError = 0;  // errno, when the file could not be opened or read at all
    DocumentBlock document;
};

// The one check of a block, with the records given in parts, in order: a loader that
// checks a document where it lies in its file, a window at a time, and keeps none of it.
// checkBlock is this check given all the records at once.
class BlockCheck {
public:
    // header: the block's first bytes (HEADER_SIZE of them when sound); recordBytes: the
    // size of all that follows it. Judges the header at once.
    BlockCheck(std::span<const uint8_t> header, size_t recordBytes);
    // The next part of the records. Once something is found wrong the rest is not read.
    void records(std::span<const uint8_t> part);
    // After the last part: what is wrong, in one line; empty when the block is sound.
    std::string_view finish();

    uint16_t lineCount() const { return lineCount_; }
    uint8_t colourAttribute() const { return colourAttribute_; }
    std::string_view exportFileName() const { return {exportFileName_, exportNameSize_}; }

private:
    // Kept in the check itself, with no heap: the native viewer runs it at every start.
    Message error_;
    uint16_t lineCount_ = 0;
    uint8_t colourAttribute_ = 0;
    char exportFileName_[layout::EXPORT_NAME_SIZE] = {};
    size_t exportNameSize_ = 0;
    size_t recordBytes_;
    size_t given_ = 0;       // record bytes seen so far
    size_t nextRecord_ = 0;  // where the next record's length byte lies
    unsigned linesSeen_ = 0;
    bool finished_ = false;
};

// Checks every header field that the viewer reads (lineCount 1 to MAX_LINE_COUNT, an
// export name that is a bare DOS name and ends in a NUL within its 13 bytes) and every
// record (length 1 to 80, all within the records, none left over); the error says what is
// wrong without naming the container, which the caller does. The entry jump's
// bytes and the unused bytes are not judged: each container has its own. On success the
// result holds the block's parts and fields.
CheckResult checkBlock(std::span<const uint8_t> header, std::span<const uint8_t> records);

}  // namespace format
