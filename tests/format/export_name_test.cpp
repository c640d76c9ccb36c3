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

// A name that DOS gives to a device opens the device, with or without an extension: /f
// would write to the printer or the serial port, and a program of that name cannot start.
TEST(ExportName, DeviceNamesAreNotFileNames) {
    struct Case {
        const char* name;
        bool device;
    };
    const Case cases[] = {
        {"CON", true}, {"PRN", true}, {"AUX", true}, {"NUL", true}, {"CLOCK$", true},
        {"COM1", true}, {"COM9", true}, {"LPT1", true}, {"LPT9", true},
        {"PRN.TXT", true}, {"AUX.DOC", true}, {"NUL.EXE", true}, {"CLOCK$.A", true}, {"lpt2.txt", true},
        // Windows' own: /f of a Windows document fails on them.
        {"COM0", true}, {"LPT0.TXT", true}, {"CONIN$", true}, {"conout$.txt", true},
        // DOS drivers' devices: the memory managers' and DOS's own start-up one.
        {"EMMXXXX0", true}, {"emmxxxx0.exe", true}, {"XMSXXXX0.TXT", true}, {"CONFIG$", true}, {"config$.sys", true},
        {"EMMXXXX", false}, {"CONFIG", false}, {"CONFIG.SYS", false}, {"XMSXXXX1", false},
        {"COM", false}, {"CONIN", false}, {"CONOUT$X", false}, {"COM10", false}, {"LPT", false}, {"CONS", false}, {"NULL.TXT", false},
        {"CLOCK", false}, {"PRN1", false}, {"AUXX.TXT", false}, {"TXT.CON", false}, {"MANUAL.TXT", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format::isDosDeviceName(c.name), c.device) << '"' << c.name << '"';
        if (c.device) {
            EXPECT_FALSE(format::isBareDosName(c.name)) << '"' << c.name << '"';
        }
    }
    EXPECT_EQ(format::normaliseExportName("con"), std::nullopt);
    EXPECT_EQ(format::normaliseExportName("Prn.Txt"), std::nullopt);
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

// /f writes in the folder the document runs in, often the author's, beside the input and
// the document itself; where case is ignored MANUAL.TXT is manual.txt. The default moves.
TEST(ExportName, TheDefaultNeverIsTheInputOrTheOutput) {
    struct Case {
        const char* input;   // the input's file name
        const char* output;  // the output's
        const char* expected;
    };
    const Case cases[] = {
        {"manual203.txt", "manual203", "MANUAL20.TXT"},  // nothing to avoid
        {"manual.txt", "manual", "MANUAL_F.TXT"},
        {"MANUAL.TXT", "MANUAL.EXE", "MANUAL_F.TXT"},
        {"Guide.Txt", "guide.html", "GUIDE_F.TXT"},
        {"notes", "notes.bin", "NOTES.TXT"},             // no extension: TXT is added, no clash
        {"readme.md", "readme", "README_F.MD"},
        {"manual20.txt", "manual20", "MANUAL_F.TXT"},    // the base cut to 6 for the suffix
        {"a.txt", "a", "A_F.TXT"},
        {"notes.exe", "NOTES.EXE", "NOTES_F.EXE"},       // both names at once
        {"ab_f.txt", "ab", "AB_F_F.TXT"},                // already ending in _F: longer, so another name
        {"abcdef_f.txt", "abcdef", "ABCDEF_G.TXT"},      // cut to 6 and _F would be the input again
        {"abcdef_f.txt", "ABCDEF_G.TXT", "ABCDEF_H.TXT"},  // and _G the output
        {"manual.txt", "MANUAL.TXT.gz", "MANUAL_F.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " to " + c.output);
        std::string made = format::exportNameFromInput(c.input);
        std::string name = format::exportNameBesides(made, {c.input, c.output});
        EXPECT_EQ(name, c.expected);
        EXPECT_TRUE(format::isBareDosName(name));
        EXPECT_FALSE(format::sameNameIgnoringCase(name, c.input));
        EXPECT_FALSE(format::sameNameIgnoringCase(name, c.output));
    }
}

TEST(ExportName, NamesAreComparedAsAFileSystemThatIgnoresCase) {
    EXPECT_TRUE(format::sameNameIgnoringCase("MANUAL.TXT", "manual.txt"));
    EXPECT_TRUE(format::sameNameIgnoringCase("Notes.Exe", "NOTES.EXE"));
    EXPECT_FALSE(format::sameNameIgnoringCase("MANUAL.TXT", "manual.txt~"));
    EXPECT_FALSE(format::sameNameIgnoringCase("MANUAL.TXT", "MANUAL_TXT"));
    EXPECT_FALSE(format::sameNameIgnoringCase("A", ""));
}

}  // namespace
