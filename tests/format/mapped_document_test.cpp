// The native loader's check of a document where it lies: through a mapping of the file, a
// window at a time. A document of many windows, sound and damaged deep inside.
#include "format/file_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 4,000 lines of 80 columns (324 KB of records, several check windows) behind a viewer
// of 1,001 bytes, so that the block starts off a page boundary.
struct Sample {
    Bytes header, records;
};
Sample large() {
    format::HeaderFields fields;
    fields.lineCount = 4000;
    fields.colourAttribute = 0x1F;
    fields.exportFileName = "LARGE.TXT";
    std::vector<std::string> lines;
    for (unsigned n = 0; n < 4000; ++n) lines.push_back(std::string(80, static_cast<char>('A' + n % 26)));
    auto header = format::encodeHeader(fields);
    return {Bytes(header.begin(), header.end()), format::encodeRecords(lines)};
}

std::string written(const testing_support::TempDir& dir, const Sample& sample) {
    std::string path = dir.path() + "/document";
    Bytes file = format::appendDocument(Bytes(1001, 0x7F), sample.header, sample.records);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    return path;
}

TEST(MappedDocument, ALargeDocumentIsCheckedAndGivenWhereItLies) {
    testing_support::TempDir dir;
    Sample sample = large();
    format::MappedDocument mapped = format::mapContainerDocument(written(dir, sample).c_str(), format::findTrailerDocument);
    ASSERT_TRUE(mapped.ok()) << mapped.error.view();
    EXPECT_EQ(mapped.lineCount, 4000);
    EXPECT_EQ(mapped.colourAttribute, 0x1F);
    EXPECT_EQ(std::string_view(mapped.exportFileName), "LARGE.TXT");
    ASSERT_EQ(mapped.size, sample.header.size() + sample.records.size());
    EXPECT_TRUE(std::equal(sample.header.begin(), sample.header.end(), mapped.block));
    // The records read back through the mapping after the check let its windows go.
    EXPECT_TRUE(std::equal(sample.records.begin(), sample.records.end(), mapped.block + sample.header.size()));
}

TEST(MappedDocument, DamageInAnyWindowIsFound) {
    struct Damage {
        const char* what;
        size_t line;  // counted from 1
        uint8_t length;
        const char* message;
    };
    // Lines 1, 810 (in the second window), 3999 and 4000 (in the last).
    const Damage damages[] = {
        {"line 1 of length 0", 1, 0, "damaged document: line 1 has length 0 (must be 1 to 80)"},
        {"line 810 of length 81", 810, 81, "damaged document: line 810 has length 81 (must be 1 to 80)"},
        {"line 3999 one longer", 3999, 80 + 1, "damaged document: line 3999 has length 81"},
        {"line 4000 one shorter, a byte left over", 4000, 79, "damaged document: 1 bytes follow the last of 4000 lines"},
    };
    testing_support::TempDir dir;
    for (const Damage& damage : damages) {
        Sample sample = large();
        sample.records[(damage.line - 1) * 81] = damage.length;
        format::MappedDocument mapped = format::mapContainerDocument(written(dir, sample).c_str(), format::findTrailerDocument);
        EXPECT_EQ(mapped.error.view().rfind(damage.message, 0), 0u) << damage.what << ": " << mapped.error.view();
        EXPECT_EQ(mapped.block, nullptr) << damage.what;
    }
}

TEST(MappedDocument, AFileThatCannotBeReadNamesTheCause) {
    format::MappedDocument mapped = format::mapContainerDocument("/nonexistent/document", format::findTrailerDocument);
    EXPECT_EQ(mapped.error.view().rfind("cannot read the file: ", 0), 0u) << mapped.error.view();
    EXPECT_NE(mapped.systemError, 0);
}

}  // namespace
