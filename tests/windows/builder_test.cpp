// pagepak.exe, the builder for Windows, under Wine: the Linux builder's refusals with the
// same messages and statuses, the same bytes as the Linux builder for every target, file
// names in Unicode and Windows paths, and an output written whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "builder/process.h"
#include "builder/refusal_cases.h"
#include "support/temp_dir.h"

namespace {

using builder_tests::Outcome;
using builder_tests::runProcess;
using testing_support::readFile;
using testing_support::TempDir;

const std::string LINUX_BUILDER = PAGEPAK_BUILDER;
const std::string WINDOWS_BUILDER = PAGEPAK_WINDOWS_BUILDER;
const std::string WINE = PAGEPAK_WINE;
const std::string SOURCE = PAGEPAK_SOURCE_DIR;

#define SKIP_WITHOUT_WINE() \
    if (WINE.empty()) GTEST_SKIP() << "no Wine found"

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::set<std::string> filesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
    return names;
}

std::string shown(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& argument : arguments) out += " '" + argument + "'";
    return out;
}

Outcome run(const std::string& builder, const std::vector<std::string>& arguments, const std::string& directory,
            const std::string& input = {}) {
    std::vector<std::string> all;
    if (builder == WINDOWS_BUILDER)
        all = {"/usr/bin/env", "WINEPREFIX=" PAGEPAK_WINE_PREFIX, "WINEDEBUG=-all", WINE, WINDOWS_BUILDER};
    else all = {builder};
    all.insert(all.end(), arguments.begin(), arguments.end());
    builder_tests::RunSettings settings;
    settings.directory = directory;
    settings.input = input;
    return runProcess(all, settings);
}

Outcome runExe(const std::vector<std::string>& arguments, const std::string& directory, const std::string& input = {}) {
    return run(WINDOWS_BUILDER, arguments, directory, input);
}

// The Linux builder's messages as pagepak.exe gives them: under its own name, and its help
// naming its own default target.
std::string asWindows(std::string text) {
    for (auto [linux, windows] : {std::pair<std::string, std::string>{"-o) native\n", "-o) windows\n"},
                                  {"  -h, --help               ", "  -h, --help, /?, -?       "}})
        if (size_t at = text.find(linux); at != std::string::npos) text.replace(at, linux.size(), windows);
    for (const std::string from : {"pagepak: ", "'pagepak --help'", "Usage: pagepak ", "       pagepak --info"}) {
        std::string to = from;
        to.replace(to.find("pagepak"), 7, "pagepak.exe");
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// Wine's name for a folder of this machine: drive Z: is the root.
std::string windowsPath(const std::string& path) {
    std::string out = "Z:" + path;
    for (char& c : out) c = c == '/' ? '\\' : c;
    return out;
}

TEST(WindowsBuilder, HelpAndVersionAreTheLinuxBuildersButForTheName) {
    SKIP_WITHOUT_WINE();
    TempDir work;
    Outcome linux = run(LINUX_BUILDER, {"--help"}, work.path()), windows = runExe({"--help"}, work.path());
    EXPECT_EQ(windows.status, 0);
    EXPECT_EQ(windows.out, asWindows(linux.out));
    EXPECT_TRUE(windows.out.starts_with("Usage: pagepak.exe [OPTIONS] INPUT\n       pagepak.exe --info FILE\n"))
        << windows.out;
    EXPECT_EQ(windows.err, "");
    EXPECT_EQ(runExe({"--version"}, work.path()).out, run(LINUX_BUILDER, {"--version"}, work.path()).out);
    // /? and -? as every Windows command takes them.
    for (const std::string asking : {"/?", "-?"}) {
        Outcome help = runExe({asking}, work.path());
        EXPECT_EQ(help.status, 0) << asking;
        EXPECT_EQ(help.out, windows.out) << asking;
        EXPECT_EQ(help.err, "") << asking;
    }
}

// pagepak.exe makes a Windows program unless told otherwise, named as the Linux builder's
// windows target names it, and says nothing about the export name it was designed to move.
TEST(WindowsBuilder, MakesAWindowsProgramByDefault) {
    SKIP_WITHOUT_WINE();
    TempDir work;
    writeFile(work.path() + "/notes.txt", "Notes\n");
    Outcome built = runExe({"notes.txt"}, work.path());
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");
    EXPECT_EQ(filesIn(work.path()), (std::set<std::string>{"notes.txt", "notes.win.exe"}));
    ASSERT_EQ(run(LINUX_BUILDER, {"-t", "windows", "-o", "expected", "notes.txt"}, work.path()).status, 0);
    EXPECT_TRUE(readFile(work.path() + "/notes.win.exe") == readFile(work.path() + "/expected"));
}

TEST(WindowsBuilder, RefusesAsTheLinuxBuilderDoes) {
    SKIP_WITHOUT_WINE();
    for (const builder_tests::Refusal& c : builder_tests::refusalCases("pagepak.exe")) {
        if (c.posixOnly) continue;
        SCOPED_TRACE("pagepak.exe" + shown(c.arguments));
        TempDir work;
        writeFile(work.path() + "/in.txt", c.input);
        Outcome result = runExe(c.arguments, work.path());
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(filesIn(work.path()), std::set<std::string>{"in.txt"});
    }
}

// Every target from the user's guide, a text of typographic Unicode (fallbacks, NFC, a
// character without a form) and one with a line to wrap: the same bytes, the same
// messages, and --info reads them alike.
TEST(WindowsBuilder, MakesTheLinuxBuildersBytesForEveryTarget) {
    SKIP_WITHOUT_WINE();
    const std::string fixtures[] = {SOURCE + "/docs/guide.txt", SOURCE + "/tests/fixtures/typographic.txt",
                                    SOURCE + "/tests/fixtures/long_line.txt"};
    for (const std::string& fixture : fixtures) {
        TempDir work;
        std::filesystem::copy_file(fixture, work.path() + "/in.txt");
        for (const std::string target : {"native", "dos", "web", "windows"}) {
            SCOPED_TRACE(fixture + " for " + target);
            Outcome linux = run(LINUX_BUILDER, {"-t", target, "-o", "linux.out", "in.txt"}, work.path());
            ASSERT_EQ(linux.status, 0) << linux.err;
            Outcome windows = runExe({"-t", target, "-o", "windows.out", "in.txt"}, work.path());
            EXPECT_EQ(windows.status, 0);
            EXPECT_EQ(windows.err, asWindows(linux.err));
            const std::string expected = readFile(work.path() + "/linux.out");
            EXPECT_TRUE(readFile(work.path() + "/windows.out") == expected)
                << readFile(work.path() + "/windows.out").size() << " bytes, " << expected.size() << " expected";
            Outcome info = runExe({"--info", "windows.out"}, work.path());
            EXPECT_EQ(info.status, 0) << info.err;
            EXPECT_EQ(info.out, run(LINUX_BUILDER, {"--info", "linux.out"}, work.path()).out);
        }
        // The arm64 native document too, where this build carries its viewer.
        Outcome linux = run(LINUX_BUILDER, {"-t", "native", "--arch", "arm64", "-o", "linux.arm64", "in.txt"},
                            work.path());
        if (linux.status == 0) {
            Outcome windows = runExe({"-t", "native", "--arch", "arm64", "-o", "windows.arm64", "in.txt"}, work.path());
            EXPECT_EQ(windows.status, 0) << windows.err;
            EXPECT_TRUE(readFile(work.path() + "/windows.arm64") == readFile(work.path() + "/linux.arm64"));
            std::filesystem::remove(work.path() + "/linux.arm64");
            std::filesystem::remove(work.path() + "/windows.arm64");
        }
        EXPECT_EQ(filesIn(work.path()), (std::set<std::string>{"in.txt", "linux.out", "windows.out"}));
    }
}

// Names beyond ASCII and with blanks, and paths as Windows writes them: drive and
// backslashes, .. , forward slashes. The default output lands beside the input, under the
// name the Linux builder gives it.
TEST(WindowsBuilder, ReadsAndWritesFilesByTheirUnicodeNamesAndWindowsPaths) {
    SKIP_WITHOUT_WINE();
    const std::string name = "notes \xC3\xA9";  // "notes é"
    TempDir work;
    std::filesystem::create_directories(work.path() + "/Docs/sub");
    writeFile(work.path() + "/Docs/" + name + ".txt", "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cnotes\xE2\x80\x9D\n");
    const std::string docs = work.path() + "/Docs";
    struct Case {
        std::vector<std::string> arguments;
        std::string directory;  // where it runs, under the test's folder
        std::string written;    // the file it writes, under Docs
        std::vector<std::string> linux;  // the Linux builder's arguments, run in Docs, for the same bytes
    };
    const Case cases[] = {
        {{name + ".txt"}, "Docs", name + ".win.exe", {"-t", "windows", name + ".txt"}},
        {{"-t", "native", windowsPath(docs) + "\\" + name + ".txt"}, "", name, {name + ".txt"}},
        {{"-t", "windows", "..\\" + name + ".txt"}, "Docs/sub", name + ".win.exe", {"-t", "windows", name + ".txt"}},
        {{"-t", "dos", "Docs/" + name + ".txt"}, "", "NOTES__.EXE", {"-t", "dos", name + ".txt"}},
        {{"-o", "sub\\" + name + ".html", name + ".txt"}, "Docs", "sub/" + name + ".html", {"-t", "web", name + ".txt"}},
        {{"-o", windowsPath(docs) + "/sub/x.html", "Docs\\" + name + ".txt"}, "", "sub/x.html", {"-t", "web", name + ".txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pagepak.exe" + shown(c.arguments));
        Outcome windows = runExe(c.arguments, work.path() + "/" + c.directory);
        EXPECT_EQ(windows.status, 0) << windows.err;
        EXPECT_EQ(windows.err, "");
        const std::string written = docs + "/" + c.written;
        ASSERT_TRUE(std::filesystem::exists(written)) << "no " << written;
        TempDir linuxWork;
        std::filesystem::copy_file(docs + "/" + name + ".txt", linuxWork.path() + "/" + name + ".txt");
        std::vector<std::string> linuxArguments = {"-o", "expected"};
        linuxArguments.insert(linuxArguments.end(), c.linux.begin(), c.linux.end());
        ASSERT_EQ(run(LINUX_BUILDER, linuxArguments, linuxWork.path()).status, 0);
        EXPECT_TRUE(readFile(written) == readFile(linuxWork.path() + "/expected"));
        std::filesystem::remove(written);
        EXPECT_EQ(filesIn(docs), (std::set<std::string>{name + ".txt", "sub"}));
        EXPECT_TRUE(std::filesystem::is_empty(docs + "/sub"));
    }
}

// Windows drops the dots and blanks that end a file name: the name the file gets chooses
// the target, and messages name it so.
TEST(WindowsBuilder, TheNameWindowsGivesTheOutputChoosesItsTarget) {
    SKIP_WITHOUT_WINE();
    TempDir work;
    writeFile(work.path() + "/h.txt", "Notes\n");
    const struct {
        std::string output, written, target;
    } cases[] = {
        {"doc.win.exe.", "doc.win.exe", "windows"},
        {"doc3.html...", "doc3.html", "web"},
        {"doc4.htm  ", "doc4.htm", "web"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("-o '" + c.output + "'");
        Outcome build = runExe({"-o", c.output, "h.txt"}, work.path());
        EXPECT_EQ(build.status, 0) << build.err;
        Outcome info = run(LINUX_BUILDER, {"--info", c.written}, work.path());
        EXPECT_TRUE(info.out.starts_with("target: " + c.target + "\n")) << info.out << info.err;
        std::filesystem::remove(work.path() + "/" + c.written);
    }
    Outcome refused = runExe({"-o", "doc2.exe.", "h.txt"}, work.path());
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("output 'doc2.exe' is named like a DOS or a Windows program"), std::string::npos)
        << refused.err;
    EXPECT_EQ(filesIn(work.path()), (std::set<std::string>{"h.txt"}));
}

// A device name with no device behind it (CON without a console, LPT1 without a printer)
// is said in words, as the Linux builder says them, not as Windows' error number.
TEST(WindowsBuilder, ADeviceThatIsNotThereIsSaidInWords) {
    SKIP_WITHOUT_WINE();
    TempDir work;
    writeFile(work.path() + "/h.txt", "Notes\n");
    for (const std::string output : {"CON", "LPT1.html"}) {
        SCOPED_TRACE(output);
        Outcome build = runExe({"-o", output, "h.txt"}, work.path());
        EXPECT_EQ(build.status, 1) << build.err;
        EXPECT_TRUE(build.err.starts_with("pagepak.exe: cannot ")) << build.err;
        EXPECT_NE(build.err.find("No such device"), std::string::npos) << build.err;
        EXPECT_EQ(build.err.find("error "), std::string::npos) << build.err;
    }
}

// An output is written whole through a file beside it, renamed into place, or not at all;
// a device takes the bytes as they come.
TEST(WindowsBuilder, WritesItsOutputWholeOrNotAtAll) {
    SKIP_WITHOUT_WINE();
    TempDir work;
    writeFile(work.path() + "/in.txt", "one\ntwo\n");
    ASSERT_EQ(run(LINUX_BUILDER, {"-t", "windows", "-o", "expected", "in.txt"}, work.path()).status, 0);
    const std::string expected = readFile(work.path() + "/expected");

    writeFile(work.path() + "/in.win.exe", "an older, longer file than the document will be" + std::string(1 << 20, 'x'));
    Outcome replaced = runExe({"in.txt"}, work.path());
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(readFile(work.path() + "/in.win.exe") == expected);
    EXPECT_EQ(filesIn(work.path()), (std::set<std::string>{"in.txt", "in.win.exe", "expected"}));

    Outcome device = runExe({"-o", "NUL", "in.txt"}, work.path());
    EXPECT_EQ(device.status, 0) << device.err;
    EXPECT_EQ(filesIn(work.path()), (std::set<std::string>{"in.txt", "in.win.exe", "expected"}));

    std::filesystem::create_directory(work.path() + "/folder");
    Outcome folder = runExe({"-o", "folder", "in.txt"}, work.path());
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "pagepak.exe: folder is a directory\n");
    EXPECT_TRUE(std::filesystem::is_empty(work.path() + "/folder"));

    // Standard input to standard output: the Linux builder's bytes again.
    Outcome piped = runExe({"-o", "-", "-"}, work.path(), "one\ntwo\n");
    EXPECT_EQ(piped.status, 0) << piped.err;
    Outcome linuxPiped = run(LINUX_BUILDER, {"-t", "windows", "-o", "-", "-"}, work.path(), "one\ntwo\n");
    EXPECT_TRUE(piped.out == linuxPiped.out) << piped.out.size() << " bytes, " << linuxPiped.out.size() << " expected";
    EXPECT_EQ(filesIn(work.path()), (std::set<std::string>{"in.txt", "in.win.exe", "expected", "folder"}));
}

}  // namespace
