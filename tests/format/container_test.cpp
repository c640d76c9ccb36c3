// The native container: what the builder appends is what the checker hands back, and the
// checker reads nothing but the trailer and the block.
#include "format/container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

const std::vector<uint8_t> VIEWER(1000, 0x7F);

std::vector<uint8_t> sampleFile() {
    format::HeaderFields fields;
    fields.lineCount = 3;
    fields.colourAttribute = 0x4E;
    fields.exportFileName = "README.1ST";
    auto header = format::encodeHeader(fields);
    auto records = format::encodeRecords({"first", " ", std::string(80, '\xCD')});
    return format::appendDocument(VIEWER, header, records);
}

// A file that remembers the lowest offset read and refuses reads past its end.
class WatchedBytes : public format::FileBytes {
public:
    explicit WatchedBytes(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        lowest = std::min(lowest, offset);
        if (offset + count > bytes_.size()) return false;
        std::copy_n(bytes_.begin() + static_cast<long>(offset), count, out);
        return true;
    }
    mutable uint64_t lowest = std::numeric_limits<uint64_t>::max();

private:
    const std::vector<uint8_t>& bytes_;
};

TEST(Container, TheCheckerHandsBackWhatWasAppended) {
    std::vector<uint8_t> file = sampleFile();
    ASSERT_TRUE(std::equal(VIEWER.begin(), VIEWER.end(), file.begin()));
    WatchedBytes watched(file);
    format::CheckResult result = format::checkContainer(watched);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.document.lineCount, 3);
    EXPECT_EQ(result.document.colourAttribute, 0x4E);
    EXPECT_EQ(result.document.exportFileName, "README.1ST");
    EXPECT_EQ(result.document.header.size(), layout::HEADER_SIZE);
    std::vector<uint8_t> records = format::encodeRecords({"first", " ", std::string(80, '\xCD')});
    EXPECT_EQ(result.document.records, records);
    EXPECT_EQ(watched.lowest, VIEWER.size()) << "read below the block";
}

TEST(Container, ATruncatedBlockIsNotReadBeyondTheFile) {
    // The trailer says the block is larger than what lies before it.
    std::vector<uint8_t> file = sampleFile();
    std::vector<uint8_t> tail(file.end() - 40, file.end());
    WatchedBytes watched(tail);
    format::CheckResult result = format::checkContainer(watched);
    EXPECT_NE(result.error.find("truncated"), std::string::npos) << result.error;
    EXPECT_EQ(watched.lowest, tail.size() - format::TRAILER_SIZE);
}

}  // namespace
