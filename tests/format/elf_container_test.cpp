// The Linux viewer's container: the block in the .pagepak section of an ELF executable,
// found through the section headers; and what the check says of ELF files it cannot use.
#include "format/elf_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "format/block_damage.h"
#include "format/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A small executable as the linker and strip leave one: ELF header, code, the placeholder
// byte of .pagepak, the section names, then the section header table (null, .text,
// .pagepak, .shstrtab).
Bytes sampleViewer(bool wide) {
    // The ELF header takes 64 bytes in the 64-bit class and 52 in the 32-bit one, a section header
    // entry 64 and 40. The later choices on wide pick field offsets from the same two layouts.
    const size_t headerSize = wide ? 64 : 52, entrySize = wide ? 64 : 40;
    // The length is given because the string starts with a NUL and holds more; without it the
    // constructor would stop at once and leave the table empty. The parts take 1 + 6 + 9 + 10 = 26
    // bytes.
    const std::string names = std::string("\0.text\0.pagepak\0.shstrtab\0", 26);
    Bytes file(headerSize, 0);
    file[0] = 0x7F, file[1] = 'E', file[2] = 'L', file[3] = 'F';
    file[4] = wide ? 2 : 1;  // class
    file[5] = 1;             // little-endian
    file[6] = 1;             // version
    const size_t textAt = file.size();
    file.insert(file.end(), 100, 0x90);
    const size_t placeholderAt = file.size();
    file.push_back(0);
    const size_t namesAt = file.size();
    file.insert(file.end(), names.begin(), names.end());
    while (file.size() % 8) file.push_back(0);
    // In the 64-bit sample the parts before it end at 64 + 100 + 1 + 26 = 191, so the table starts
    // at 192; in the 32-bit one they end at 179 and it starts at 184.
    const size_t tableAt = file.size();
    struct Section {
        uint32_t name;
        size_t offset, size;
    };
    // The first number is the name's offset in the names table: .text at 1, .pagepak at 7,
    // .shstrtab at 16. Entry 0 is the null section that ELF demands. The order matters: the names
    // index below and the damage cases address entries by number.
    const Section sections[] = {{0, 0, 0}, {1, textAt, 100}, {7, placeholderAt, 1}, {16, namesAt, names.size()}};
    for (const Section& s : sections) {
        Bytes entry(entrySize, 0);
        format::putU32(&entry[0], s.name);
        // In the 64-bit class offset and size are 8 bytes wide. Only the low 4 are written; the
        // high ones stay zero from the fill above, which suffices for so small a file.
        format::putU32(&entry[wide ? 24 : 16], static_cast<uint32_t>(s.offset));
        format::putU32(&entry[wide ? 32 : 20], static_cast<uint32_t>(s.size));
        file.insert(file.end(), entry.begin(), entry.end());
    }
    // The header fields that lead to the sections: the table's offset, the size of an entry, the
    // number of entries (4) and the index of the names section (3). No bytes follow the table, as
    // putDocumentSection requires of a viewer.
    format::putU32(&file[wide ? 0x28 : 0x20], static_cast<uint32_t>(tableAt));
    format::putU16(&file[wide ? 0x3A : 0x2E], static_cast<uint16_t>(entrySize));
    format::putU16(&file[wide ? 0x3C : 0x30], 4);
    format::putU16(&file[wide ? 0x3E : 0x32], 3);
    return file;
}

struct Block {
    Bytes header, records;
};

// The line count has to agree with the three records. They cover a short line, a single blank and
// a line of the full 80 columns.
Block sampleBlock() {
    format::HeaderFields fields;
    fields.lineCount = 3;
    fields.colourAttribute = 0x4E;
    fields.exportFileName = "README.1ST";
    auto header = format::encodeHeader(fields);
    return {Bytes(header.begin(), header.end()), format::encodeRecords({"first", " ", std::string(80, '\xCD')})};
}

// A failed expectation here does not stop the caller, which then goes on with whatever bytes came
// back.
Bytes sampleDocument(bool wide = true) {
    Block block = sampleBlock();
    format::ElfContainer built = format::putDocumentSection(sampleViewer(wide), block.header, block.records);
    EXPECT_EQ(built.error, "");
    return built.bytes;
}

// Where a field of the 64-bit sample lies.
size_t tableOffset(const Bytes& file) { return format::getU32(&file[0x28]); }
// Holds for the 64-bit class only, whose entries are 64 bytes. Index 1 is .text, 2 is .pagepak and
// 3 is .shstrtab.
size_t entryAt(const Bytes& file, size_t index) { return tableOffset(file) + 64 * index; }

// The section's name in the names table changed to ".xagepak".
void renameSection(Bytes& file) {
    // The search takes in the following name as well, 8 + 1 + 9 = 18 bytes, so that it matches in
    // the names table and not at some other mention of .pagepak.
    const std::string name = std::string(".pagepak\0.shstrtab", 18);
    auto at = std::search(file.begin(), file.end(), name.begin(), name.end());
    // This leaves only the helper, not the test that called it.
    ASSERT_NE(at, file.end());
    // One letter is swapped for another, so the length and the offsets of the other names stay
    // valid.
    at[1] = 'x';
}

TEST(ElfContainer, TheCheckFindsTheBlockThatWasPut) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "64-bit" : "32-bit");
        Block block = sampleBlock();
        Bytes viewer = sampleViewer(wide);
        Bytes file = sampleDocument(wide);
        format::CheckResult result = format::checkElfContainer(file);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.document.header, block.header);
        EXPECT_EQ(result.document.records, block.records);
        EXPECT_EQ(result.document.exportFileName, "README.1ST");
        // The viewer's bytes come first, unchanged but for the table's offset in the header.
        size_t headerSize = wide ? 64 : 52;
        // The comparison leaves out the header and the section header table, four entries of 64 or
        // 40 bytes (256 or 160) at the viewer's end, since putting the block changes both.
        EXPECT_TRUE(std::equal(viewer.begin() + headerSize, viewer.end() - (wide ? 256 : 160), file.begin() + headerSize));
        // And the block lies in the file as one piece, where a loader can map it.
        Bytes joined = block.header;
        joined.insert(joined.end(), block.records.begin(), block.records.end());
        EXPECT_NE(std::search(file.begin(), file.end(), joined.begin(), joined.end()), file.end());
    }
}

// The input already carries a block of three lines. The new one has a single record, so its line
// count is patched to 1 to match; reading back exactly these records shows that the old block is
// no longer the one found.
TEST(ElfContainer, ADocumentCanTakeAnotherBlock) {
    Block other = sampleBlock();
    other.records = format::encodeRecords({"only"});
    format::putU16(&other.header[layout::LINE_COUNT_OFFSET], 1);
    format::ElfContainer again = format::putDocumentSection(sampleDocument(), other.header, other.records);
    ASSERT_EQ(again.error, "");
    format::CheckResult result = format::checkElfContainer(again.bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.document.records, other.records);
}

// The shared damage table, on the block inside the section.
TEST(ElfContainer, EveryDamageToTheBlockIsRefused) {
    for (const block_damage::Damage& damage : block_damage::DAMAGES) {
        SCOPED_TRACE(damage.name);
        Block block = sampleBlock();
        // The damage is done before the block is put in. putDocumentSection must still succeed, as
        // it does not judge the block's content; refusing it is left to the check.
        damage.apply(block.header, block.records);
        format::ElfContainer built = format::putDocumentSection(sampleViewer(true), block.header, block.records);
        ASSERT_EQ(built.error, "");
        format::CheckResult result = format::checkElfContainer(built.bytes);
        // rfind with position 0 tests for a prefix, while the table's own message may stand
        // anywhere after it.
        EXPECT_EQ(result.error.rfind("damaged document: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(damage.message), std::string::npos) << result.error;
    }
}

// Files that carry no document, and ELF files whose section headers cannot be trusted.
TEST(ElfContainer, FilesWithoutADocumentAndDamagedSectionHeaders) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        const char* message;
    };
    // The changes address the 64-bit layout: in the file header 0x28 is the table's offset, 0x3A
    // the entry size, 0x3C the count and 0x3E the names index; in an entry 24 is the offset and 32
    // the size. Writing 7 as the name of entry 1 makes .text a second .pagepak.
    const Case cases[] = {
        {"the bare viewer", [](Bytes& f) { f = sampleViewer(true); }, "no document attached (the .pagepak section holds only"},
        {"a text file", [](Bytes& f) { f.assign({'h', 'e', 'l', 'l', 'o', '\n'}); }, "no document attached (not an ELF"},
        {"a big-endian ELF file", [](Bytes& f) { f[5] = 2; }, "no document attached (not a little-endian"},
        {"no section headers", [](Bytes& f) { format::putU16(&f[0x3C], 0); }, "no document attached (the executable has no section headers)"},
        {"the section renamed", renameSection, "no document attached (the executable has no .pagepak"},
        {"cut inside the section header table", [](Bytes& f) { f.erase(f.end() - 10, f.end()); },
         "damaged document: its section header table lies beyond"},
        {"the table pointed past the end", [](Bytes& f) { format::putU32(&f[0x28], static_cast<uint32_t>(f.size())); },
         "damaged document: its section header table lies beyond"},
        {"a wrong header entry size", [](Bytes& f) { format::putU16(&f[0x3A], 40); }, "damaged document: its ELF header describes"},
        {"the names index out of range", [](Bytes& f) { format::putU16(&f[0x3E], 9); }, "damaged document: its ELF header describes"},
        {"the names past the end", [](Bytes& f) { format::putU32(&f[entryAt(f, 3) + 32], 1u << 30); },
         "damaged document: its section names lie beyond"},
        {"the block past the end", [](Bytes& f) { format::putU32(&f[entryAt(f, 2) + 24], static_cast<uint32_t>(f.size() - 30)); },
         "damaged document: the .pagepak section runs past the end of the file (truncated)"},
        {"a block of 5 bytes", [](Bytes& f) { format::putU32(&f[entryAt(f, 2) + 32], 5); },
         "damaged document: the .pagepak section is 5 bytes"},
        {"a block larger than any document", [](Bytes& f) { format::putU32(&f[entryAt(f, 2) + 32], 0x7FFFFFFF); },
         "damaged document: the .pagepak section is 2147483647 bytes"},
        {"two .pagepak sections", [](Bytes& f) { format::putU32(&f[entryAt(f, 1)], 7); }, "damaged document: it has more than one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh document, so no change carries over to the next.
        Bytes file = sampleDocument();
        c.change(file);
        format::CheckResult result = format::checkElfContainer(file);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error.rfind(c.message, 0), 0u) << result.error;
    }
}

// Two refusals, each with its own cause: one byte after the table means it no longer ends the
// file, and with the section renamed the table is in place but the name is not found.
TEST(ElfContainer, OnlyAViewerWithTheSectionAndItsTableLastCanTakeABlock) {
    Block block = sampleBlock();
    Bytes appended = sampleViewer(true);
    appended.push_back(0);
    EXPECT_NE(format::putDocumentSection(appended, block.header, block.records).error.find("do not end the file"),
              std::string::npos);
    Bytes renamed = sampleViewer(true);
    renameSection(renamed);
    EXPECT_NE(format::putDocumentSection(renamed, block.header, block.records).error.find("no .pagepak section"),
              std::string::npos);
}

}  // namespace
