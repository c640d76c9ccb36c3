// Joining a document block to a viewer executable, and finding and checking it again.
#include "format/container.h"

#include <algorithm>

#include "format/little_endian.h"

namespace format {

namespace {

CheckResult failed(std::string_view what) {
    CheckResult result;
    result.error = what;
    return result;
}

}  // namespace

// The trailer goes last so that the block can be found from the end of the file without knowing
// the viewer's size. It holds the block size in four bytes, then MAGIC; a 21-byte header with 5
// record bytes stores 26.
std::vector<uint8_t> appendDocument(std::span<const uint8_t> viewer, std::span<const uint8_t> header,
                                    std::span<const uint8_t> records) {
    std::vector<uint8_t> file;
    file.reserve(viewer.size() + header.size() + records.size() + TRAILER_SIZE);
    file.insert(file.end(), viewer.begin(), viewer.end());
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), records.begin(), records.end());
    uint8_t trailer[TRAILER_SIZE];
    putU32(trailer, static_cast<uint32_t>(header.size() + records.size()));
    std::copy(MAGIC.begin(), MAGIC.end(), trailer + 4);
    file.insert(file.end(), trailer, trailer + TRAILER_SIZE);
    return file;
}

DocumentPlace findTrailerDocument(const FileBytes& file) {
    DocumentPlace place;
    const uint64_t fileSize = file.size();
    uint8_t trailer[TRAILER_SIZE];
    // The size test must come first: in a file shorter than the trailer, the subtraction would
    // wrap round.
    if (fileSize < TRAILER_SIZE || !file.read(fileSize - TRAILER_SIZE, trailer, TRAILER_SIZE) ||
        !std::equal(MAGIC.begin(), MAGIC.end(), trailer + 4)) {
        place.error = "no document attached (the file does not end in a pagepak trailer)";
        return place;
    }
    const uint32_t blockSize = getU32(trailer);
    // Limits the size on its own before it is compared with the file, which also bounds the buffer
    // that checkContainer allocates.
    if (blockSize < MIN_BLOCK_SIZE || blockSize > MAX_BLOCK_SIZE) {
        (place.error = "damaged document: the trailer gives a block size of ").number(blockSize) += " bytes (must be ";
        place.error.number(MIN_BLOCK_SIZE) += " to ";
        place.error.number(MAX_BLOCK_SIZE) += ")";
    } else if (blockSize > fileSize - TRAILER_SIZE) {
        (place.error = "damaged document: the trailer gives a block of ").number(blockSize) +=
            " bytes but the file holds only ";
        place.error.number(fileSize - TRAILER_SIZE) += " bytes before it (truncated)";
    }
    // Reached after a size error too, so offset and size mean something only while error is empty.
    place.offset = fileSize - TRAILER_SIZE - blockSize;
    place.size = blockSize;
    return place;
}

// Locates the block, reads it whole into memory, then has checkBlock judge it.
CheckResult checkContainer(const FileBytes& file) {
    DocumentPlace place = findTrailerDocument(file);
    if (!place.error.empty()) return failed(place.error);
    std::vector<uint8_t> block(place.size);
    if (!file.read(place.offset, block.data(), block.size())) return failed("cannot read the document block");
    std::span<const uint8_t> bytes(block);
    // Both slices stay in range because findTrailerDocument accepts no block below MIN_BLOCK_SIZE,
    // which is the header plus 2 bytes.
    CheckResult result = checkBlock(bytes.first(layout::HEADER_SIZE), bytes.subspan(layout::HEADER_SIZE));
    if (!result.ok()) result.error = "damaged document: " + result.error;
    return result;
}

// The same check for a file already in memory; the temporary adapter lives until the call returns.
CheckResult checkContainer(std::span<const uint8_t> file) { return checkContainer(SpanBytes(file)); }

}  // namespace format
