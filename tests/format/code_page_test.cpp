// The code pages' generated tables against Python's codecs, and the code page field of the
// Windows container.
#include "format/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "format/cp437.h"
#include "format/windows_container.h"

namespace {

// What Python's codec makes of 80h-FFh, one hexadecimal code point each (U+FFFD where it
// defines no character), or "" when Python cannot be run.
std::string pythonHighHalf(unsigned number) {
    std::string command = "python3 -c \"print(' '.join('%04X' % ord(c) for c in bytes(range(128, 256)).decode('cp" +
                          std::to_string(number) + "', 'replace')))\"";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[1024];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    return ::pclose(pipe) == 0 ? out : "";
}

TEST(CodePage, TheHighHalfAgreesWithPythonsCodecs) {
    for (unsigned page = 0; page < code_page::COUNT; ++page) {
        const unsigned number = code_page::NUMBERS[page];
        SCOPED_TRACE("code page " + std::to_string(number));
        std::istringstream python(pythonHighHalf(number));
        unsigned byte = 0x80;
        for (std::string code; python >> code; ++byte) {
            ASSERT_LT(byte, 0x100u);
            EXPECT_EQ(code_page::GLYPHS[page][byte], std::stoul(code, nullptr, 16)) << "byte " << std::hex << byte;
        }
        EXPECT_EQ(byte, 0x100u) << "Python gave too few characters";
    }
}

TEST(CodePage, AsciiAndTheControlBytesPicturesAreTheSameOnEveryPage) {
    for (unsigned page = 0; page < code_page::COUNT; ++page) {
        SCOPED_TRACE("code page " + std::to_string(code_page::NUMBERS[page]));
        for (unsigned byte = 0; byte < 0x80; ++byte)
            EXPECT_EQ(code_page::GLYPHS[page][byte], cp437::toUnicode(static_cast<uint8_t>(byte))) << "byte " << std::hex << byte;
    }
    // The 437 generated from its charmap is the PC's table, above 7Fh too.
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        EXPECT_EQ(code_page::GLYPHS[0][byte], cp437::toUnicode(static_cast<uint8_t>(byte))) << "byte " << std::hex << byte;
}

// A stand-in is plain ASCII, or 0 only where code page 437 has the same glyph.
TEST(CodePage, StandInsArePrintableAsciiOrCodePage437s) {
    for (unsigned page = 0; page < code_page::COUNT; ++page) {
        SCOPED_TRACE("code page " + std::to_string(code_page::NUMBERS[page]));
        for (unsigned i = 0; i < 128; ++i) {
            char standIn = code_page::ASCII_STAND_INS[page][i];
            bool in437 = cp437::fromUnicodeByScan(code_page::GLYPHS[page][0x80 + i]).has_value();
            if (!in437) {
                EXPECT_NE(standIn, 0) << "byte " << std::hex << 0x80 + i;
            }
            if (standIn != 0) {
                EXPECT_TRUE(standIn > 0x20 && standIn < 0x7F) << "byte " << std::hex << 0x80 + i;
            }
        }
    }
    // Latin letters by their base letter, Cyrillic and Greek ones by their Latin letter.
    struct Case {
        unsigned number;
        uint8_t byte;
        char standIn;
    };
    for (Case c : {Case{852, 0x9D, 'L'}, Case{852, 0x88, 'l'}, Case{857, 0x9E, 'S'}, Case{866, 0x80, 'A'}, Case{866, 0x8B, 'L'},
                   Case{866, 0xE4, 'f'}, Case{737, 0x80, 'A'}, Case{737, 0x8A, 'L'}, Case{737, 0xA7, 'p'}})
        EXPECT_EQ(code_page::ASCII_STAND_INS[code_page::indexOf(static_cast<uint16_t>(c.number))][c.byte - 0x80], c.standIn)
            << c.number << " byte " << std::hex << unsigned{c.byte};
}

std::vector<uint8_t> windowsDocument(uint16_t codePage) {
    std::vector<uint8_t> viewer(600, 0x90);
    viewer[0] = 'M';
    viewer[1] = 'Z';
    format::HeaderFields fields;
    fields.lineCount = 1;
    fields.exportFileName = "A.TXT";
    auto header = format::encodeHeader(fields);
    return format::appendWindowsDocument(viewer, "Title", header, format::encodeRecords({"\x80\x81"}), codePage);
}

TEST(CodePage, TheWindowsContainerCarriesItsCodePageBesideItsTitle) {
    for (uint16_t number : code_page::NUMBERS) {
        std::vector<uint8_t> file = windowsDocument(number);
        EXPECT_EQ(format::windowsDocumentCodePage(format::SpanBytes(file)), number);
        EXPECT_EQ(format::windowsDocumentTitle(file), "Title");
        EXPECT_TRUE(format::checkWindowsContainer(file).ok());
    }
    // 437 is written as documents were before the field: without it, and read so.
    std::vector<uint8_t> old = windowsDocument(437);
    EXPECT_EQ(old.size() + format::CODE_PAGE_FIELD_SIZE, windowsDocument(866).size());
    EXPECT_EQ(format::windowsDocumentCodePage(format::SpanBytes(old)), 437);
}

}  // namespace
