// Paths taken apart as POSIX and as Windows names files: the default outputs beside the
// input, and the file names that the export name and the title are made from.
#include <gtest/gtest.h>

#include "paths.h"
#include "targets/targets.h"

namespace {

using builder::PathStyle;
using builder::Target;

// A dot counts as an extension only inside the file name and not at its start: a.b/notes keeps its
// folder's dot, and .profile stays whole before .html is added. The DOS cases expect an upper-case
// stem of at most eight characters, with an underscore for each character that does not fit: under
// POSIX rules C:\Docs\notes.txt is one name, and its first eight characters become C__DOCS_.
TEST(Paths, DefaultOutputsLieBesideTheInput) {
    struct Case {
        PathStyle style;
        std::string input;
        Target target;
        std::string output;
    };
    const Case cases[] = {
        {PathStyle::Posix, "docs/notes.txt", Target::Native, "docs/notes"},
        {PathStyle::Posix, "docs/.profile", Target::Web, "docs/.profile.html"},
        {PathStyle::Posix, "a.b/notes", Target::Windows, "a.b/notes.win.exe"},
        {PathStyle::Posix, "my docs/user guide.md", Target::Dos, "my docs/USER_GUI.EXE"},
        // A backslash is a character of a POSIX name.
        {PathStyle::Posix, "C:\\Docs\\notes.txt", Target::Dos, "C__DOCS_.EXE"},
        {PathStyle::Windows, "C:\\Docs\\notes.txt", Target::Native, "C:\\Docs\\notes"},
        {PathStyle::Windows, "C:\\Docs.old\\notes", Target::Web, "C:\\Docs.old\\notes.html"},
        {PathStyle::Windows, "..\\x", Target::Windows, "..\\x.win.exe"},
        {PathStyle::Windows, "C:notes \xC3\xA9.txt", Target::Dos, "C:NOTES__.EXE"},
        {PathStyle::Windows, "D:/Docs/guide.txt", Target::Dos, "D:/Docs/GUIDE.EXE"},
        {PathStyle::Windows, "\\\\server\\share\\a.txt", Target::Web, "\\\\server\\share\\a.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // The style is passed explicitly, so both sets of rules are tested on whichever system
        // runs the test.
        EXPECT_EQ(builder::defaultOutputPath(c.target, c.input, c.style), c.output);
    }
}

TEST(Paths, FileNamesAndTheirFolders) {
    struct Case {
        PathStyle style;
        std::string path;
        std::string fileName;
        std::string directory;
    };
    const Case cases[] = {
        {PathStyle::Posix, "out", "out", "."},
        {PathStyle::Posix, "/out", "out", "/"},
        {PathStyle::Posix, "no/such/dir/out", "out", "no/such/dir"},
        {PathStyle::Posix, "a\\b", "a\\b", "."},
        {PathStyle::Windows, "a\\b", "b", "a"},
        {PathStyle::Windows, "C:\\out.exe", "out.exe", "C:\\"},
        {PathStyle::Windows, "C:out.exe", "out.exe", "C:"},
        {PathStyle::Windows, "sub/dir\\out", "out", "sub/dir"},
        {PathStyle::Windows, "1:out", "1:out", "."},  // no drive
    };
    for (const Case& c : cases) {
        // The cases share the two checks below, so a failure needs the path to show which row it
        // came from.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(builder::fileNameOf(c.path, c.style), c.fileName);
        EXPECT_EQ(builder::directoryOf(c.path, c.style), c.directory);
    }
}

}  // namespace

// Windows drops the dots and blanks that end a file name: pagepak.exe judges the name the
// file will have.
TEST(Paths, WindowsDropsTheDotsAndBlanksThatEndAName) {
    const std::pair<std::string, std::string> cases[] = {
        {"doc.win.exe.", "doc.win.exe"},
        {"doc3.html...", "doc3.html"},
        {"doc4.htm  ", "doc4.htm"},
        {"C:\\Docs\\doc.exe . .", "C:\\Docs\\doc.exe"},
        {"sub.d./doc.html", "sub.d./doc.html"},  // only the file name's end
        {"notes", "notes"},
        {"...", "..."},  // nothing would be left
        {"\\\\?\\C:\\doc.exe.", "\\\\?\\C:\\doc.exe."},  // taken as it stands
    };
    for (const auto& [given, opened] : cases) EXPECT_EQ(builder::asWindowsOpensIt(given), opened) << given;
}
