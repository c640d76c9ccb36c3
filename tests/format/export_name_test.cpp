// Export names: which names the header may hold, and the default made from the input.
#include "format/export_name.h"

#include <gtest/gtest.h>


namespace {

TEST(ExportName, BareDosNames) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"MANUAL.TXT", true}, {"A", true}, {"ABCDEFGH.XYZ", true}, {"README.1", true},
        {"!#$%&'()-.@^_", false},  // nine before the dot
        {"!#$%&'().-@^", true}, {"`{}~", true},
        {"", false}, {".TXT", false}, {"ABCDEFGHI", false}, {"A.ABCD", false}, {"A.", false},
        {"A.B.C", false}, {"..", false}, {"A/B.TXT", false}, {"C:A.TXT", false}, {"A\\B", false},
        {"lower.txt", false},  // stored upper-cased
        {"A B", false}, {"A*.TXT", false}, {"A?", false}, {"A+B", false}, {"\xC3\x89T\xC3\x89", false},
    };
    for (const Case& c : cases) EXPECT_EQ(format::isBareDosName(c.name), c.valid) << '"' << c.name << '"';
}

TEST(ExportName, GivenNamesAreUpperCased) {
    EXPECT_EQ(format::normaliseExportName("readme.1st"), "README.1ST");
    EXPECT_EQ(format::normaliseExportName("Manual"), "MANUAL");
    EXPECT_EQ(format::normaliseExportName("docs/readme.txt"), std::nullopt);
    EXPECT_EQ(format::normaliseExportName("toolongname.txt"), std::nullopt);
}

TEST(ExportName, DefaultsComeFromTheInputName) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"manual.txt", "MANUAL.TXT"},
        {"tests/fixtures/manual203.txt", "MANUAL20.TXT"},
        {"notes", "NOTES.TXT"},
        {"user guide.markdown", "USER_GUI.MAR"},
        {"archive.tar.gz", "ARCHIVE_.GZ"},
        {".profile", "_PROFILE.TXT"},
        {"caf\xC3\xA9.txt", "CAF_.TXT"},  // one UTF-8 character, one '_'
        {"a+b=c.t*t", "A_B_C.T_T"},
    };
    for (const Case& c : cases) {
        std::string name = format::exportNameFromInput(c.input);
        EXPECT_EQ(name, c.expected) << c.input;
        EXPECT_TRUE(format::isBareDosName(name)) << c.input;
    }
}

}  // namespace
