// The MZ file that pagepak --target dos writes: its header, the segment limit, and reading
// it back; and the layout of the viewer image the builder carries.
#include "targets/dos_executable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "carried/dos_viewer_image.h"
#include "format/block.h"
#include "format/block_damage.h"

namespace {

using dos_executable::MAX_IMAGE_SIZE;
using dos_executable::MZ_HEADER_SIZE;

// Reads a little-endian word. There is no bounds check, so the caller must make sure that both at
// and at + 1 lie inside bytes.
uint16_t u16(std::span<const uint8_t> bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

std::vector<uint8_t> recordsOf(const std::vector<std::string>& lines) { return format::encodeRecords(lines); }

// The line count is taken as given and not checked against any records, so a caller has to pass
// the number that matches its own. The attribute 1Fh is the one the read-back test expects.
std::array<uint8_t, layout::HEADER_SIZE> headerFor(size_t lineCount, const std::string& name = "DOC.TXT") {
    format::HeaderFields fields;
    fields.lineCount = static_cast<uint16_t>(lineCount);
    fields.colourAttribute = 0x1F;
    fields.exportFileName = name;
    return format::encodeHeader(fields);
}

// A stand-in viewer image: the entry jump, placeholder fields, some code bytes.
std::vector<uint8_t> smallViewer(size_t size = 100) {
    // The size must be at least HEADER_SIZE, because the loop below writes that far without
    // checking. The filler is the one-byte NOP.
    std::vector<uint8_t> viewer(size, 0x90);
    // E9h is a near jump with a 16-bit displacement, low byte first. 0012h counts from the end of
    // the three-byte instruction, so the jump leads to offset 3 + 18 = 21.
    viewer[0] = 0xE9;
    viewer[1] = 0x12;
    viewer[2] = 0x00;
    for (size_t i = 3; i < layout::HEADER_SIZE; ++i) viewer[i] = 0;
    return viewer;
}

TEST(MzHeader, FieldsForImageSizes) {
    struct Case {
        size_t imageSize;
        uint16_t lastPageBytes, pages, minimumAllocation;
    };
    // Traced for 12,850 bytes: 12,914 with the header is 25 full pages of 512 and 114 bytes, so 26
    // pages. The image rounds up to 804 paragraphs (324h), and 1000h - 324h leaves 0CDCh to
    // allocate. When the size is a multiple of 512, the last-page field is 0, meaning a full page,
    // and no extra page is counted.
    const Case cases[] = {
        // The reference executable: 12,850 bytes of image, 12,914 with the header.
        {12850, 12914 % 512, 26, 0x0CDC},
        {448, 0, 1, 0x1000 - 28},     // header and image fill one page exactly
        {449, 1, 2, 0x1000 - 29},     // one byte into the second page
        {16, 80, 1, 0x1000 - 1},      // one paragraph
        {17, 81, 1, 0x1000 - 2},      // a paragraph and a byte round up
        {MAX_IMAGE_SIZE, (MAX_IMAGE_SIZE + 64) % 512, (MAX_IMAGE_SIZE + 64 + 511) / 512,
         static_cast<uint16_t>(0x1000 - (MAX_IMAGE_SIZE + 15) / 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("image of " + std::to_string(c.imageSize) + " bytes");
        auto header = dos_executable::mzHeader(c.imageSize);
        EXPECT_EQ(header[0], 'M');
        EXPECT_EQ(header[1], 'Z');
        EXPECT_EQ(u16(header, 0x02), c.lastPageBytes);
        EXPECT_EQ(u16(header, 0x04), c.pages);
        EXPECT_EQ(u16(header, 0x06), 0) << "no relocations";
        // Four paragraphs of 16 bytes are the 64 bytes in front of the image.
        EXPECT_EQ(u16(header, 0x08), 4) << "header paragraphs";
        EXPECT_EQ(u16(header, 0x0A), c.minimumAllocation);
        EXPECT_EQ(u16(header, 0x0C), 0xFFFF);
        // DOS adds this to the load segment in 16 bits, so FFF0h means 10h paragraphs below it,
        // where the 256-byte PSP starts.
        EXPECT_EQ(u16(header, 0x0E), 0xFFF0) << "SS: the PSP's segment";
        EXPECT_EQ(u16(header, 0x10), 0xFFFE);
        // With CS at the PSP, offset 0100h is the first byte of the image, the viewer's entry
        // jump.
        EXPECT_EQ(u16(header, 0x14), 0x0100);
        EXPECT_EQ(u16(header, 0x16), 0xFFF0) << "CS: the PSP's segment";
        EXPECT_EQ(u16(header, 0x18), 0x0040);
        // PSP, image and minimum allocation cover the 64 KB segment.
        EXPECT_GE(0x10 + (c.imageSize + 15) / 16 + u16(header, 0x0A), 0x1000u);
    }
}

TEST(MzFile, HeaderFieldsGoIntoTheViewerAndTheRecordsBehindIt) {
    std::vector<uint8_t> viewer = smallViewer();
    auto header = headerFor(2, "MANUAL.TXT");
    std::vector<uint8_t> records = recordsOf({"one", " "});
    dos_executable::Built built = dos_executable::makeExecutable(viewer, header, records);
    // Must hold before the image is cut out below: a refused build has no bytes, and the subspan
    // would start past their end.
    ASSERT_EQ(built.error, "");
    ASSERT_EQ(built.bytes.size(), MZ_HEADER_SIZE + viewer.size() + records.size());
    std::span<const uint8_t> image = std::span<const uint8_t>(built.bytes).subspan(MZ_HEADER_SIZE);
    EXPECT_TRUE(std::equal(viewer.begin(), viewer.begin() + 3, image.begin())) << "the viewer's entry jump";
    // The first three bytes of the encoded header are not compared, since that place in the image
    // belongs to the viewer's jump.
    EXPECT_TRUE(std::equal(header.begin() + 3, header.end(), image.begin() + 3)) << "the header fields";
    EXPECT_TRUE(std::equal(viewer.begin() + 21, viewer.end(), image.begin() + 21)) << "the viewer's data and code";
    EXPECT_TRUE(std::equal(records.begin(), records.end(), image.begin() + static_cast<long>(viewer.size())));
    // The MZ header must be computed over viewer and records together, not over the viewer alone.
    auto mz = dos_executable::mzHeader(image.size());
    EXPECT_TRUE(std::equal(mz.begin(), mz.end(), built.bytes.begin()));
}

TEST(MzFile, TheSegmentLimitCountsPspImageAndStack) {
    std::vector<uint8_t> viewer = smallViewer();
    struct Case {
        size_t recordBytes;
        std::string error;  // "" when it fits
    };
    // The limit applies to viewer and records together, so the viewer's size comes off first. The
    // cases sit exactly on the limit and one byte past it.
    const size_t room = MAX_IMAGE_SIZE - viewer.size();
    const Case cases[] = {
        {room, ""},
        {room + 1, "1 more than the 64 KB segment holds"},
        {room + 1000, "1000 more than the 64 KB segment holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recordBytes) + " bytes of records");
        // This filler is not a sensible set of records. Building is expected to accept it; judging
        // records is left to readExecutable.
        std::vector<uint8_t> records(c.recordBytes, 'x');
        dos_executable::Built built = dos_executable::makeExecutable(viewer, headerFor(1), records);
        if (c.error.empty()) {
            EXPECT_EQ(built.error, "");
            EXPECT_EQ(built.bytes.size(), MZ_HEADER_SIZE + MAX_IMAGE_SIZE);
        } else {
            EXPECT_NE(built.error.find(c.error), std::string::npos) << built.error;
            EXPECT_TRUE(built.bytes.empty());
        }
    }
}

TEST(MzFile, ReadsBackWhatItWrote) {
    std::vector<uint8_t> viewer = smallViewer();
    std::vector<std::string> lines = {"first", std::string(80, 'w'), " ", "\xC9\xCD\xBB"};
    std::vector<uint8_t> records = recordsOf(lines);
    dos_executable::Built built = dos_executable::makeExecutable(viewer, headerFor(lines.size(), "A.B"), records);
    // The reader gets the same viewer as the builder, because it compares the viewer bytes in the
    // file with it.
    dos_executable::ReadResult read = dos_executable::readExecutable(built.bytes, viewer);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.document.lineCount, 4);
    EXPECT_EQ(read.document.colourAttribute, 0x1F);
    EXPECT_EQ(read.document.exportFileName, "A.B");
    EXPECT_EQ(read.document.records, records);
}

TEST(MzFile, RefusesFilesItDidNotWriteOrThatAreDamaged) {
    std::vector<uint8_t> viewer = smallViewer();
    std::vector<uint8_t> records = recordsOf({"one", "two"});
    const std::vector<uint8_t> good = dos_executable::makeExecutable(viewer, headerFor(2), records).bytes;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* error;
    };
    // Each change breaks one thing and leaves the earlier checks satisfied, so the message shows
    // which check refused the file. Clearing byte 15h turns the entry offset 0100h into 0000h, and
    // byte 50 of the image lies behind the header fields, in viewer code.
    const Case cases[] = {
        {"not MZ", [](auto& f) { f[0] = 'Z'; }, "does not start with MZ"},
        {"cut inside the MZ header", [](auto& f) { f.resize(40); }, "ends inside its 64-byte MZ header"},
        {"a relocation entry", [](auto& f) { f[6] = 1; }, "not 4 paragraphs without relocations"},
        {"another entry point", [](auto& f) { f[0x15] = 0; }, "does not start at FFF0h:0100h"},
        {"one byte cut off", [](auto& f) { f.pop_back(); }, "declares"},
        {"another minimum allocation", [](auto& f) { f[0x0A] ^= 1; }, "MZ header differs"},
        {"another viewer", [](auto& f) { f[MZ_HEADER_SIZE + 50] ^= 0xFF; }, "not the one this pagepak carries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one change does not carry over into the next.
        std::vector<uint8_t> file = good;
        c.change(file);
        dos_executable::ReadResult read = dos_executable::readExecutable(file, viewer);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

// The shared damage table: the DOS reader judges header fields and records as every reader does.
TEST(MzFile, RefusesEveryDamagedBlock) {
    std::vector<uint8_t> viewer = smallViewer();
    for (const block_damage::Damage& damage : block_damage::DAMAGES) {
        SCOPED_TRACE(damage.name);
        auto fields = headerFor(2);
        // The header is copied from its fixed array into a vector, the type that apply() changes
        // along with the records.
        std::vector<uint8_t> header(fields.begin(), fields.end()), records = recordsOf({"one", "two"});
        damage.apply(header, records);
        dos_executable::Built built = dos_executable::makeExecutable(viewer, header, records);
        // Building must succeed on damaged input, or the reader would not be tested at all.
        ASSERT_EQ(built.error, "");
        dos_executable::ReadResult read = dos_executable::readExecutable(built.bytes, viewer);
        // rfind with position 0 can match only at the start, so this checks the prefix of the
        // message.
        EXPECT_EQ(read.error.rfind("damaged DOS executable: ", 0), 0u) << read.error;
        EXPECT_NE(read.error.find(damage.message), std::string::npos) << read.error;
    }
}

// The image the builder carries, as the linker script laid it out.
TEST(DosViewerImage, StartsWithTheEntryJumpAndPlaceholderFields) {
    std::span<const uint8_t> image = dos_viewer::image();
    // Stops the test on a short image, so the fixed offsets read below are in range.
    ASSERT_GT(image.size(), layout::HEADER_SIZE);
    EXPECT_EQ(image[0], 0xE9);
    // The jump leads past the fixed area to the first byte of code, inside the image.
    size_t target = 3 + u16(image, 1);
    EXPECT_GT(target, layout::HEADER_SIZE);
    EXPECT_LT(target, image.size());
    EXPECT_EQ(u16(image, 3), 0) << "lineCount placeholder";
    EXPECT_EQ(image[6], 0xF1);
    EXPECT_EQ(image[7], 0x00);
}

}  // namespace
