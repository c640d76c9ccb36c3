// The block's encoding and its one check, on its own and inside the native container.
#include "format/block.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "format/container.h"
#include "format/block_damage.h"

namespace {

using block_damage::Bytes;

// What the check says when given the records `part` bytes at a time, as a loader that
// checks a mapping window by window gives them.
std::string checkInParts(const Bytes& header, const Bytes& records, size_t part) {
    // The check gets the full size of the records before it sees any of them, and the parts below
    // add up to exactly that size.
    format::BlockCheck check(header, records.size());
    // The last part is cut to what is left: 10 bytes in parts of 7 go as 7 and 3. A part of 0
    // would never end the loop.
    for (size_t at = 0; at < records.size(); at += part)
        check.records(std::span(records).subspan(at, std::min(part, records.size() - at)));
    return std::string(check.finish());
}

struct Sample {
    Bytes header, records;
};

// Lines of 5, 1 and 80 characters, so both ends of the permitted length are covered. lineCount is
// set by hand and must match the number of strings.
Sample sample() {
    format::HeaderFields fields;
    fields.lineCount = 3;
    fields.colourAttribute = 0x4E;
    fields.exportFileName = "README.1ST";
    auto header = format::encodeHeader(fields);
    return {Bytes(header.begin(), header.end()), format::encodeRecords({"first", " ", std::string(80, '\xCD')})};
}

TEST(Block, HeaderFieldsAreLittleEndianAtTheirOffsets) {
    format::HeaderFields fields;
    fields.lineCount = 0x1234;
    fields.colourAttribute = 0x4E;
    fields.exportFileName = "ABCDEFGH.XYZ";
    auto header = format::encodeHeader(fields);
    // 0x1234 has two different bytes, so a swapped order would show. The 12-character name and its
    // NUL fill the 13-byte field to the last byte.
    const uint8_t expected[21] = {0, 0, 0, 0x34, 0x12, 0x4E, 0xF1, 0x00, 'A', 'B', 'C',
                                  'D', 'E', 'F', 'G', 'H', '.', 'X', 'Y', 'Z', 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), expected));
}

TEST(Block, ASoundBlockComesBackWithItsFields) {
    Sample block = sample();
    format::CheckResult result = format::checkBlock(block.header, block.records);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.document.lineCount, 3);
    EXPECT_EQ(result.document.colourAttribute, 0x4E);
    EXPECT_EQ(result.document.exportFileName, "README.1ST");
    EXPECT_EQ(result.document.header, block.header);
    EXPECT_EQ(result.document.records, block.records);
    // Parts of 1 byte split every record, so the check has to keep its place between calls. An
    // empty string means no error.
    for (size_t part : {size_t{1}, size_t{2}, size_t{81}}) EXPECT_EQ(checkInParts(block.header, block.records, part), "");
}

// The shared damage table, against the check and against the native container's reader.
TEST(Block, EveryDamageIsRefusedByTheCheckAndTheContainer) {
    const Bytes viewer(100, 0x7F);
    for (const block_damage::Damage& damage : block_damage::DAMAGES) {
        SCOPED_TRACE(damage.name);
        // A fresh block each time, because apply changes it in place and damages would otherwise
        // add up.
        Sample block = sample();
        damage.apply(block.header, block.records);

        format::CheckResult checked = format::checkBlock(block.header, block.records);
        EXPECT_NE(checked.error.find(damage.message), std::string::npos) << checked.error;
        // The whole error must match here, not just the table's fragment: how the records are
        // split may not change the wording.
        for (size_t part : {size_t{1}, size_t{7}}) EXPECT_EQ(checkInParts(block.header, block.records, part), checked.error);

        Bytes file = format::appendDocument(viewer, block.header, block.records);
        format::CheckResult contained = format::checkContainer(file);
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(contained.error.rfind("damaged document: ", 0), 0u) << contained.error;
        EXPECT_NE(contained.error.find(damage.message), std::string::npos) << contained.error;
    }
}

}  // namespace
