// Writing the MZ file around the document image, and reading one back for --info.
#include "dos_executable.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "format/little_endian.h"

namespace dos_executable {

namespace {

// MZ header fields, by byte offset.
constexpr size_t SIGNATURE = 0x00, LAST_PAGE_BYTES = 0x02, PAGES = 0x04, RELOCATIONS = 0x06,
                 HEADER_PARAGRAPHS = 0x08, MIN_ALLOCATION = 0x0A, MAX_ALLOCATION = 0x0C,
                 INITIAL_SS = 0x0E, INITIAL_SP = 0x10, CHECKSUM = 0x12, INITIAL_IP = 0x14,
                 INITIAL_CS = 0x16, RELOCATION_TABLE = 0x18;

// The MZ format counts the file in 512-byte pages, but its header and memory sizes in 16-byte
// paragraphs.
constexpr size_t MZ_PAGE_SIZE = 512;
constexpr size_t PARAGRAPH = 16;
// 1000h paragraphs of 16 bytes are 65536 bytes, one whole real-mode segment.
constexpr uint16_t SEGMENT_PARAGRAPHS = 0x1000;
// The load segment is the PSP's plus 10h; FFF0h added to it wraps round to the PSP.
constexpr uint16_t PSP_RELATIVE_SEGMENT = 0xFFF0;
// The PSP fills the first 100h bytes of the segment, so execution starts at the image's first
// byte, the viewer's entry jump.
constexpr uint16_t ENTRY_OFFSET = 0x0100;
constexpr uint16_t STACK_POINTER = 0xFFFE;
// The opcode is followed by a 16-bit displacement, which is why the first three bytes of the image
// are handled as one unit below.
constexpr uint8_t NEAR_JUMP = 0xE9;

// An MZ header field; every value written fits its 16 bits.
void putU16(uint8_t* at, size_t value) { format::putU16(at, static_cast<uint16_t>(value)); }

using format::getU16;

// For files that pagepak's writer would not have produced; damaged() is for those whose sizes or
// contents do not hold together. Both leave error non-empty, which is what makes ok() false.
ReadResult notOurs(const std::string& why) {
    ReadResult result;
    result.error = "not a DOS executable written by pagepak: " + why;
    return result;
}

ReadResult damaged(const std::string& why) {
    ReadResult result;
    result.error = "damaged DOS executable: " + why;
    return result;
}

}  // namespace

// imageSize must not exceed MAX_IMAGE_SIZE, or the minimum allocation could wrap below zero; both
// callers test that first. An image of 40000 bytes makes a file of 40064: 79 pages, 128 bytes in
// the last, and a minimum allocation of 4096 - 2500 = 1596 paragraphs.
std::array<uint8_t, MZ_HEADER_SIZE> mzHeader(size_t imageSize) {
    std::array<uint8_t, MZ_HEADER_SIZE> header{};
    const size_t fileSize = MZ_HEADER_SIZE + imageSize;
    header[SIGNATURE] = 'M';
    header[SIGNATURE + 1] = 'Z';
    // Zero here means that the last page is full, and readExecutable reads it that way.
    putU16(&header[LAST_PAGE_BYTES], fileSize % MZ_PAGE_SIZE);
    putU16(&header[PAGES], (fileSize + MZ_PAGE_SIZE - 1) / MZ_PAGE_SIZE);
    putU16(&header[RELOCATIONS], 0);
    putU16(&header[HEADER_PARAGRAPHS], MZ_HEADER_SIZE / PARAGRAPH);
    // DOS gives the program its image and at least this many paragraphs more: with the
    // image's own paragraphs that makes the whole segment (and the PSP's 16 besides).
    putU16(&header[MIN_ALLOCATION], SEGMENT_PARAGRAPHS - (imageSize + PARAGRAPH - 1) / PARAGRAPH);
    putU16(&header[MAX_ALLOCATION], 0xFFFF);
    putU16(&header[INITIAL_SS], PSP_RELATIVE_SEGMENT);
    putU16(&header[INITIAL_SP], STACK_POINTER);
    // DOS does not verify this sum. It still has to stay constant, since readExecutable compares
    // the whole header.
    putU16(&header[CHECKSUM], 0);
    putU16(&header[INITIAL_IP], ENTRY_OFFSET);
    putU16(&header[INITIAL_CS], PSP_RELATIVE_SEGMENT);
    putU16(&header[RELOCATION_TABLE], MZ_HEADER_SIZE);
    return header;
}

Built makeExecutable(std::span<const uint8_t> viewer, std::span<const uint8_t> header,
                     std::span<const uint8_t> records) {
    Built built;
    // The size test comes first so that viewer[0] and the copies from offsets 3 and HEADER_SIZE
    // stay inside the viewer.
    if (viewer.size() < layout::HEADER_SIZE || viewer[0] != NEAR_JUMP || header.size() != layout::HEADER_SIZE) {
        built.error = "the DOS viewer image carried by this pagepak is damaged";
        return built;
    }
    const size_t imageSize = viewer.size() + records.size();
    // The limit is 65536 - 256 - 1024 = 64256 bytes. An image of 64257 is refused as needing 65537
    // bytes, 1 too many.
    if (imageSize > MAX_IMAGE_SIZE) {
        built.error = "the document does not fit in a DOS executable: the viewer (" + std::to_string(viewer.size()) +
                      " bytes), the records (" + std::to_string(records.size()) + " bytes), the PSP (" +
                      std::to_string(PSP_SIZE) + ") and the stack (" + std::to_string(STACK_RESERVE) +
                      ") need " + std::to_string(imageSize + PSP_SIZE + STACK_RESERVE) + " bytes, " +
                      std::to_string(imageSize - MAX_IMAGE_SIZE) + " more than the 64 KB segment holds";
        // Tells a document that is too long from a damaged viewer; the target dispatch passes it
        // on as inputAtFault.
        built.tooLarge = true;
        return built;
    }
    std::array<uint8_t, MZ_HEADER_SIZE> mz = mzHeader(imageSize);
    built.bytes.reserve(MZ_HEADER_SIZE + imageSize);
    built.bytes.insert(built.bytes.end(), mz.begin(), mz.end());
    // The entry jump stays the viewer's; the header fields come from the header block.
    built.bytes.insert(built.bytes.end(), viewer.begin(), viewer.begin() + 3);
    // The block's first three bytes are left out because the jump already stands there, so the
    // image is exactly viewer.size() + records.size() long, as the MZ header was told.
    built.bytes.insert(built.bytes.end(), header.begin() + 3, header.end());
    built.bytes.insert(built.bytes.end(), viewer.begin() + layout::HEADER_SIZE, viewer.end());
    built.bytes.insert(built.bytes.end(), records.begin(), records.end());
    return built;
}

// A PE file passes this too, so describeDocument looks for the PE signature before it asks here.
bool looksLikeMz(std::span<const uint8_t> file) {
    return file.size() >= 2 && file[0] == 'M' && file[1] == 'Z';
}

// The order matters: each check makes the reads after it valid. The viewer must hold at least
// HEADER_SIZE bytes, which is not tested here.
ReadResult readExecutable(std::span<const uint8_t> file, std::span<const uint8_t> viewer) {
    if (!looksLikeMz(file)) return notOurs("it does not start with MZ");
    if (file.size() < MZ_HEADER_SIZE) return damaged("the file ends inside its 64-byte MZ header");
    const uint8_t* mz = file.data();
    if (getU16(mz + HEADER_PARAGRAPHS) != MZ_HEADER_SIZE / PARAGRAPH || getU16(mz + RELOCATIONS) != 0)
        return notOurs("its MZ header is not 4 paragraphs without relocations");
    if (getU16(mz + INITIAL_CS) != PSP_RELATIVE_SEGMENT || getU16(mz + INITIAL_IP) != ENTRY_OFFSET ||
        getU16(mz + INITIAL_SS) != PSP_RELATIVE_SEGMENT || getU16(mz + INITIAL_SP) != STACK_POINTER)
        return notOurs("it does not start at FFF0h:0100h with the stack at FFF0h:FFFEh");
    const size_t pages = getU16(mz + PAGES), lastPage = getU16(mz + LAST_PAGE_BYTES);
    // The reverse of mzHeader's arithmetic: 79 pages with 128 bytes in the last give 78 * 512 +
    // 128 = 40064.
    const size_t declared = lastPage == 0 ? pages * MZ_PAGE_SIZE : (pages - 1) * MZ_PAGE_SIZE + lastPage;
    if (pages == 0 || lastPage >= MZ_PAGE_SIZE || declared != file.size())
        return damaged("its MZ header declares " + std::to_string(declared) + " bytes but the file has " +
                       std::to_string(file.size()));
    std::span<const uint8_t> image = file.subspan(MZ_HEADER_SIZE);
    // Has to precede the mzHeader call below, whose minimum allocation is only meaningful up to
    // this size.
    if (image.size() > MAX_IMAGE_SIZE) return damaged("its image is larger than the segment leaves room for");
    // Rebuilding the header also covers what was not tested singly: the allocations, the checksum,
    // the relocation table offset and the unused bytes, which must be zero.
    if (!std::equal(mz, mz + MZ_HEADER_SIZE, mzHeader(image.size()).begin()))
        return notOurs("its MZ header differs from the one pagepak writes");
    // Bytes 3 up to HEADER_SIZE are skipped because they differ from document to document. The
    // size test also keeps the split between viewer and records inside the image.
    if (image.size() < viewer.size() || !std::equal(viewer.begin(), viewer.begin() + 3, image.begin()) ||
        !std::equal(viewer.begin() + layout::HEADER_SIZE, viewer.end(), image.begin() + layout::HEADER_SIZE))
        return notOurs("its viewer is not the one this pagepak carries (made by another version?)");

    // The entry jump is the viewer's own (checked above); the fields and the records are
    // judged as every loader judges them.
    format::CheckResult checked = format::checkBlock(image.first(layout::HEADER_SIZE), image.subspan(viewer.size()));
    ReadResult result;
    if (!checked.ok()) result.error = "damaged DOS executable: " + checked.error;
    // The document is handed over even when the check failed, so callers must ask ok() before
    // using it.
    result.document = std::move(checked.document);
    return result;
}

// The bound, 65600 bytes, keeps a huge file from being loaded into memory. It is looser than the
// largest file written, 64320 bytes; readExecutable applies the exact limit.
ReadResult readExecutableFile(const format::FileBytes& file, std::span<const uint8_t> viewer) {
    // A DOS executable of pagepak's holds at most one segment.
    if (file.size() > MZ_HEADER_SIZE + SEGMENT_SIZE) return notOurs("it is larger than any DOS executable pagepak writes");
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
    if (!file.read(0, bytes.data(), bytes.size())) {
        ReadResult result;
        result.error = "cannot read: input/output error";
        return result;
    }
    return readExecutable(bytes, viewer);
}

}  // namespace dos_executable
