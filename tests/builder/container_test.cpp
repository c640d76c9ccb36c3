// The native container: what the builder appends is what the checker hands back, and the
// checker reads nothing but the trailer and the block.
#include "platform/native/container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// The size matters as well as the bytes: the block is appended right behind them, so offset 1000
// is where the document begins and the lowest offset a checker may touch.
const std::vector<uint8_t> VIEWER(1000, 0x7F);

// The line count is set by hand and has to agree with the three texts encoded below it. Their
// lengths are 5, 1 and 80 characters.
std::vector<uint8_t> sampleFile() {
    container::HeaderFields fields;
    fields.lineCount = 3;
    fields.colourAttribute = 0x4E;
    fields.exportFileName = "README.1ST";
    auto header = container::encodeHeader(fields);
    auto records = container::encodeRecords({"first", " ", std::string(80, '\xCD')});
    return container::appendDocument(VIEWER, header, records);
}

// A file that remembers the lowest offset read and refuses reads past its end.
class WatchedBytes : public container::FileBytes {
public:
    explicit WatchedBytes(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        // Noted before the range check, so a refused read counts as well.
        lowest = std::min(lowest, offset);
        if (offset + count > bytes_.size()) return false;
        std::copy_n(bytes_.begin() + static_cast<long>(offset), count, out);
        return true;
    }
    // Starts at the largest value so that the first read replaces it; mutable because read() is
    // const.
    mutable uint64_t lowest = std::numeric_limits<uint64_t>::max();

private:
    // Only a reference: the vector has to outlive the watcher.
    const std::vector<uint8_t>& bytes_;
};

TEST(Container, HeaderFieldsAreLittleEndianAtTheirOffsets) {
    container::HeaderFields fields;
    fields.lineCount = 0x1234;
    fields.colourAttribute = 0x4E;
    fields.exportFileName = "ABCDEFGH.XYZ";
    auto header = container::encodeHeader(fields);
    // 0x1234 stands as 34 12 at offsets 3 and 4, the attribute at 5. The name takes offsets 8 to
    // 19, its twelve characters followed by a zero at 20.
    const uint8_t expected[21] = {0, 0, 0, 0x34, 0x12, 0x4E, 0xF1, 0x00, 'A', 'B', 'C',
                                  'D', 'E', 'F', 'G', 'H', '.', 'X', 'Y', 'Z', 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), expected));
}

TEST(Container, TheCheckerHandsBackWhatWasAppended) {
    std::vector<uint8_t> file = sampleFile();
    ASSERT_TRUE(std::equal(VIEWER.begin(), VIEWER.end(), file.begin()));
    WatchedBytes watched(file);
    container::CheckResult result = container::checkContainer(watched);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.document.lineCount, 3);
    EXPECT_EQ(result.document.colourAttribute, 0x4E);
    EXPECT_EQ(result.document.exportFileName, "README.1ST");
    EXPECT_EQ(result.document.header.size(), container::HEADER_SIZE);
    std::vector<uint8_t> records = container::encodeRecords({"first", " ", std::string(80, '\xCD')});
    EXPECT_EQ(result.document.records, records);
    EXPECT_EQ(watched.lowest, VIEWER.size()) << "read below the block";
}

TEST(Container, ATruncatedBlockIsNotReadBeyondTheFile) {
    // The trailer says the block is larger than what lies before it.
    std::vector<uint8_t> file = sampleFile();
    // The 80-character text alone is longer than 40 bytes, so the cut leaves the trailer whole but
    // drops the start of the block.
    std::vector<uint8_t> tail(file.end() - 40, file.end());
    WatchedBytes watched(tail);
    container::CheckResult result = container::checkContainer(watched);
    EXPECT_NE(result.error.find("truncated"), std::string::npos) << result.error;
    // The lowest read is the trailer's first byte: the size has to be refused before any of the
    // block is fetched.
    EXPECT_EQ(watched.lowest, tail.size() - container::TRAILER_SIZE);
}

}  // namespace
