// The Windows container: the document is found in front of an Authenticode certificate
// table that the PE header places at the end of the file, and only there.
#include "format/windows_container.h"

#include <gtest/gtest.h>

#include <functional>

#include "format/little_endian.h"

namespace {

constexpr size_t PE_AT = 0x40, OPTIONAL_AT = PE_AT + 24;
constexpr size_t SECURITY_ENTRY_AT = OPTIONAL_AT + 112 + 4 * 8;  // PE32+: directory 4

// The headers of a PE32+ file as far as the security entry, and the rest of a small image.
std::vector<uint8_t> peViewer() {
    std::vector<uint8_t> file(512, 0);
    file[0] = 'M';
    file[1] = 'Z';
    format::putU32(&file[0x3C], PE_AT);
    file[PE_AT] = 'P';
    file[PE_AT + 1] = 'E';
    format::putU16(&file[OPTIONAL_AT], 0x20B);
    format::putU32(&file[OPTIONAL_AT + 108], 16);  // data directories
    return file;
}

// A document behind a viewer of viewerSize bytes, with a title field in front of its block.
std::vector<uint8_t> document(size_t viewerSize = 512, std::string_view title = "Signed \xE2\x80\x94 notes") {
    std::vector<uint8_t> viewer = peViewer();
    viewer.resize(viewerSize, 0x90);
    format::HeaderFields fields;
    fields.lineCount = 2;
    fields.exportFileName = "SIGNED.TXT";
    auto header = format::encodeHeader(fields);
    return format::appendWindowsDocument(viewer, title, header, format::encodeRecords({"one", "two"}));
}

// Signed as a signing tool does it: zero padding to a multiple of 8, then the table, named
// by the security entry.
std::vector<uint8_t> signedCopy(std::vector<uint8_t> file, uint32_t tableSize = 1488) {
    while (file.size() % 8) file.push_back(0);
    format::putU32(&file[SECURITY_ENTRY_AT], static_cast<uint32_t>(file.size()));
    format::putU32(&file[SECURITY_ENTRY_AT + 4], tableSize);
    file.insert(file.end(), tableSize, 0x30);
    return file;
}

TEST(WindowsContainer, AnUnsignedFileEndsInItsTrailer) {
    format::CheckResult checked = format::checkWindowsContainer(document());
    ASSERT_TRUE(checked.ok()) << checked.error;
    EXPECT_EQ(checked.document.exportFileName, "SIGNED.TXT");
}

TEST(WindowsContainer, ASignedFileHasItsDocumentBeforeTheCertificateTable) {
    // Viewers of eight lengths in a row: every padding from 0 to 7 bytes.
    for (size_t viewerSize = 512; viewerSize < 520; ++viewerSize) {
        std::vector<uint8_t> file = signedCopy(document(viewerSize));
        format::CheckResult checked = format::checkWindowsContainer(file);
        EXPECT_TRUE(checked.ok()) << "viewer of " << viewerSize << " bytes: " << checked.error;
        EXPECT_EQ(checked.document.lineCount, 2u);
    }
}

TEST(WindowsContainer, ASecurityEntryThatDoesNotEndTheFileIsNotTrusted) {
    // The table named is shorter than what follows it: the file's end is the container's.
    std::vector<uint8_t> file = signedCopy(document());
    format::putU32(&file[SECURITY_ENTRY_AT + 4], 1000);
    EXPECT_NE(format::checkWindowsContainer(file).error.find("no document attached"), std::string::npos);
    // A file that is no PE at all: its end, as on the native target.
    std::vector<uint8_t> plain = document();
    plain[0] = 'X';
    EXPECT_TRUE(format::checkWindowsContainer(plain).ok());
}

// The title lies in front of the block, which stays as every container's: found from the
// block's place, signed or not, and missing (never misread) where the field is not whole.
TEST(WindowsContainer, TheTitleStandsInFrontOfTheBlock) {
    EXPECT_EQ(format::windowsDocumentTitle(document()), "Signed \xE2\x80\x94 notes");
    EXPECT_EQ(format::windowsDocumentTitle(signedCopy(document(515))), "Signed \xE2\x80\x94 notes");
    EXPECT_EQ(format::windowsDocumentTitle(document(512, "")), "");
    const std::string longest(format::MAX_TITLE_SIZE, 'x');
    EXPECT_EQ(format::windowsDocumentTitle(document(512, longest + "y")), longest);

    struct Damage {
        const char* what;
        size_t viewerSize;
        std::function<void(std::vector<uint8_t>&, size_t sizeAt)> apply;
    };
    const Damage damages[] = {
        {"the magic word changed", 512, [](std::vector<uint8_t>& f, size_t sizeAt) { f[sizeAt + 9] = 0x02; }},
        // A title of 1000 bytes would start before the file, and one of 1025 is more than any.
        {"a size beyond the file's start", 512,
         [](std::vector<uint8_t>& f, size_t sizeAt) { format::putU16(&f[sizeAt], 1000); }},
        {"a size above the most a title takes", 4096,
         [](std::vector<uint8_t>& f, size_t sizeAt) { format::putU16(&f[sizeAt], format::MAX_TITLE_SIZE + 1); }},
    };
    for (const Damage& damage : damages) {
        std::vector<uint8_t> file = document(damage.viewerSize);
        const size_t block = file.size() - format::TRAILER_SIZE - (layout::HEADER_SIZE + 8);  // "one", "two"
        damage.apply(file, block - format::TITLE_FIELD_END_SIZE);
        EXPECT_EQ(format::windowsDocumentTitle(file), "") << damage.what;
        EXPECT_TRUE(format::checkWindowsContainer(file).ok()) << damage.what << ": the block is not the title's";
    }
    // A document of an older pagepak, with no title field: the viewer's last bytes are no title.
    std::vector<uint8_t> untitled = format::appendDocument(peViewer(), format::encodeHeader({2, 0x1F, "A.TXT"}),
                                                           format::encodeRecords({"one", "two"}));
    EXPECT_EQ(format::windowsDocumentTitle(untitled), "");
    EXPECT_TRUE(format::checkWindowsContainer(untitled).ok());
}

}  // namespace
