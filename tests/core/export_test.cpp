// /f and /h: the document's lines with CR LF, to a file or the printer, and write errors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "cases/messages.h"
#include "support/document_builder.h"
#include "support/test_disk.h"

using namespace testing_support;

namespace {

using messages::PRINTER_READY;
using messages::WRITE_ERROR;

// Every line as stored (an empty line as its one blank), then CR LF.
std::string expectedOutput(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += (line.empty() ? " " : line) + "\r\n";
    return out;
}

// How /f and /h end: the cursor restored, the screen untouched, and return code 0, or 1
// after "DOS Write Error.": a failure must not end as a success would.
void expectCleanEnding(model::ModelPc& pc, uint8_t returnCode = 0) {
    EXPECT_EQ(pc.ending, model::Ending::Exited);
    EXPECT_EQ(pc.returnCode, returnCode);
    EXPECT_EQ(pc.cursorShape, 0x0607) << "cursor shape restored";
    EXPECT_EQ(pc.border, -1) << "the screen is never touched";
}
constexpr uint8_t WRITE_FAILED = 1;

struct Export {
    TestDisk dir;
    model::ScriptedPc pc;
    std::string file() { return readFile(dir.path() + "/MANUAL.TXT"); }
    bool exists() { return std::filesystem::exists(dir.path() + "/MANUAL.TXT"); }
    Export() {
        pc.files = &dir;
        pc.setArguments({"/f"});
        loadDocument(pc, makeImage(manualLines(), 0x1F, "MANUAL.TXT"));
    }
};

}  // namespace

TEST(Export, WritesEveryLineWithCrLf) {
    Export run;
    runOnModelPc(run.pc);
    std::string file = run.file();
    size_t characters = 0;
    for (const auto& line : manualLines()) characters += line.empty() ? 1 : line.size();
    EXPECT_EQ(file.size(), characters + 2 * 203) << "C + 2N bytes";
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n") << "no end-of-file mark after the last line";
    EXPECT_EQ(file, expectedOutput(manualLines())) << "box drawing and empty lines as stored";
    EXPECT_NE(file.find("\r\n \r\n"), std::string::npos) << "an empty line is a blank and CR LF";
    EXPECT_NE(file.find('\xC9'), std::string::npos);
    EXPECT_EQ(run.pc.capturedStdout.bytes, "") << "a successful export shows nothing";
    expectCleanEnding(run.pc);
}

TEST(Export, ReplacesAnExistingFile) {
    Export run;
    std::ofstream(run.dir.path() + "/MANUAL.TXT") << std::string(20000, 'z');
    runOnModelPc(run.pc);
    EXPECT_EQ(run.file(), expectedOutput(manualLines()));
}

TEST(Export, RefusedCreateWritesNothing) {
    Export run;
    std::ofstream(run.dir.path() + "/MANUAL.TXT") << "read-only contents";
    run.dir.refusedNames.insert("MANUAL.TXT");
    runOnModelPc(run.pc);
    EXPECT_EQ(run.pc.capturedStdout.bytes, WRITE_ERROR);
    EXPECT_EQ(run.file(), "read-only contents");
    expectCleanEnding(run.pc, WRITE_FAILED);
}

// A full disk: DOS takes part of a write and reports success. Whatever the write that
// runs short, the error is reported and the export is whole or not there at all: an
// earlier export stays as it was, and no part of the new one is left, under any name.
TEST(Export, AFullDiskLeavesTheEarlierExportAndNoPartOfTheNewOne) {
    std::string first = manualLines()[0] + "\r\n";
    struct FullCase {
        const char* name;
        long diskFree;
    };
    const FullCase cases[] = {
        {"disk full in the middle of the first line", 10},
        {"disk full right after the first line's text", static_cast<long>(first.size() - 2)},
        {"disk full in the line end", static_cast<long>(first.size() - 1)},
        {"disk full after 1000 bytes", 1000},
        {"disk full at the last byte", static_cast<long>(expectedOutput(manualLines()).size() - 1)},
        {"disk already full", 0},
    };
    for (const auto& c : cases) {
        for (bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (earlier ? ", over an earlier export" : ""));
            Export run;
            if (earlier) std::ofstream(run.dir.path() + "/MANUAL.TXT") << "old";
            run.dir.bytesFree = c.diskFree;
            runOnModelPc(run.pc);
            EXPECT_EQ(run.pc.capturedStdout.bytes, WRITE_ERROR);
            if (earlier) EXPECT_EQ(run.file(), "old");
            else EXPECT_FALSE(run.exists());
            size_t files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(run.dir.path())) files += entry.exists();
            EXPECT_EQ(files, earlier ? 1u : 0u) << "no part of the new export under another name";
            expectCleanEnding(run.pc, WRITE_FAILED);
        }
    }
}

// The close puts the export in place; where that fails, the export did not happen, and
// the viewer says so as it does for a write.
TEST(Export, AnExportThatCannotTakeItsPlaceIsAWriteError) {
    Export run;
    std::ofstream(run.dir.path() + "/MANUAL.TXT") << "old";
    run.dir.replaceFails = true;
    runOnModelPc(run.pc);
    EXPECT_EQ(run.pc.capturedStdout.bytes, WRITE_ERROR);
    EXPECT_EQ(run.file(), "old");
    expectCleanEnding(run.pc, WRITE_FAILED);
}

// The export replaces the earlier one whole, with its permissions: a private one stays so.
TEST(Export, AReplacedExportKeepsItsPermissions) {
    const mode_t umaskBefore = umask(022);
    for (mode_t mode : {0600, 0640, 0644}) {
        SCOPED_TRACE(mode);
        Export run;
        const std::string path = run.dir.path() + "/MANUAL.TXT";
        std::ofstream(path) << "old";
        std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
        runOnModelPc(run.pc);
        EXPECT_EQ(run.file(), expectedOutput(manualLines()));
        EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(path).permissions()), mode);
        expectCleanEnding(run.pc);
    }
    umask(umaskBefore);
}

TEST(Print, AnswersToThePrinterQuestion) {
    struct AnswerCase {
        const char* name;
        std::string key;
        bool prints;
    };
    const AnswerCase cases[] = {
        {"y", "y", true},
        {"Y", "Y", true},
        {"n", "n", false},
        {"Enter", "\r", false},
        {"Esc", "\x1B", false},
        {"Shift+F6 (scan code 59h)", extended(0x59), true},
        {"Alt+2 (scan code 79h)", extended(0x79), true},
        {"F1", extended(0x3B), false},
    };
    const std::vector<std::string> lines = {"first", "", "\xC9\xCD\xBB", "last"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model::ScriptedPc pc;
        pc.setArguments({"/h"});
        loadDocument(pc, makeImage(lines));
        runOnModelPc(pc, c.key);
        EXPECT_EQ(pc.capturedStdout.bytes, PRINTER_READY);
        EXPECT_EQ(pc.capturedPrinter.bytes, c.prints ? expectedOutput(lines) : "");
        expectCleanEnding(pc);
    }
}

TEST(Print, FailingPrinterReportsTheError) {
    model::ScriptedPc pc;
    pc.setArguments({"/h"});
    pc.capturedPrinter.failAfter = 12;  // takes the first two lines, refuses the third
    loadDocument(pc, makeImage({"first", "", "third"}));
    runOnModelPc(pc, "y");
    EXPECT_EQ(pc.capturedStdout.bytes, PRINTER_READY + WRITE_ERROR);
    EXPECT_EQ(pc.capturedPrinter.bytes, "first\r\n \r\n");
    expectCleanEnding(pc, WRITE_FAILED);
}
