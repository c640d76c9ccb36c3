// The Windows container: the document is found in front of an Authenticode certificate
// table that the PE header places at the end of the file, and only there.
#include "format/windows_container.h"

#include <gtest/gtest.h>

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

// A document behind a viewer of viewerSize bytes.
std::vector<uint8_t> document(size_t viewerSize = 512) {
    std::vector<uint8_t> viewer = peViewer();
    viewer.resize(viewerSize, 0x90);
    format::HeaderFields fields;
    fields.lineCount = 2;
    fields.exportFileName = "SIGNED.TXT";
    auto header = format::encodeHeader(fields);
    return format::appendDocument(viewer, header, format::encodeRecords({"one", "two"}));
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

}  // namespace
