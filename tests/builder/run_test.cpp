// The real pagepak and the executables it writes, run as a user runs them.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "cases/messages.h"
#include "format/block_damage.h"
#include "format/elf_container.h"
#include "process.h"
#include "refusal_cases.h"
#include "support/code_page_texts.h"
#include "support/escaped_bytes.h"
#include "support/temp_dir.h"

namespace {

using builder_tests::Outcome;
using builder_tests::runProcess;
using testing_support::readFile;
using testing_support::TempDir;

const std::string BUILDER = PAGEPAK_BUILDER;

// The processor of the documents the runs of BuiltManual make, and what runs them: these
// tests are built once more for arm64, whose documents run under qemu's user-mode emulator
// started explicitly (-0 keeps the name the document was started by as its argv[0]), and
// its binutils strip them.
#ifdef PAGEPAK_TEST_RUNNER
const std::string ARCH = "arm64";
const std::string BINUTILS_PREFIX = "aarch64-linux-gnu-";
std::vector<std::string> started(const std::string& file, std::vector<std::string> arguments = {}) {
    std::vector<std::string> command = {PAGEPAK_TEST_RUNNER, "-0", file, file};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}
#else
const std::string ARCH = "x86-64";
const std::string BINUTILS_PREFIX;
std::vector<std::string> started(const std::string& file, std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), file);
    return arguments;
}
#endif
const std::string MANUAL = PAGEPAK_FIXTURES "/manual203.txt";
const std::string& USAGE_BYTES = messages::USAGE_OUTPUT;
const std::string& PRINTER_QUESTION = messages::PRINTER_READY;
const std::string& WRITE_ERROR = messages::WRITE_ERROR;

void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << bytes;
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
}

std::set<std::string> filesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
    return names;
}

// What /f and /h must give for the fixture: each line, an empty one as a blank, and CR LF.
std::string expectedPrintout() {
    std::string text = readFile(MANUAL), out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        std::string line = text.substr(at, end - at);
        out += (line.empty() ? " " : line) + "\r\n";
        at = end + 2;
    }
    return out;
}

// A run in this working directory, with this standard input and PATH.
builder_tests::RunSettings in(const std::string& directory, const std::string& input = {}, const std::string& path = {}) {
    builder_tests::RunSettings settings;
    settings.directory = directory;
    settings.input = input;
    settings.path = path;
    return settings;
}

std::string shown(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& argument : arguments) out += " '" + argument + "'";
    return out;
}

// The fixture built once with the defaults: output "manual203", export name "MANUAL20.TXT".
class BuiltManual : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new TempDir;
        std::filesystem::copy_file(MANUAL, home_->path() + "/manual203.txt");
        Outcome build = runProcess({BUILDER, "--arch", ARCH, "manual203.txt"}, in(home_->path()));
        ASSERT_EQ(build.status, 0) << build.err;
        // The fixture is code page 437 with box drawing, and pagepak says how it read it.
        ASSERT_EQ(build.err, "pagepak: manual203.txt:1:1: read as code page 437, not UTF-8: box drawing of code page 437 "
                             "here; --encoding cp1252 reads it as Windows-1252\n");
    }
    static void TearDownTestSuite() {
        delete home_;
        home_ = nullptr;
    }
    static std::string executable() { return home_->path() + "/manual203"; }

    // Runs the executable in a fresh directory.
    Outcome runManual(const std::vector<std::string>& arguments, const std::string& input = {},
                  const std::string& path = {}) {
        return runProcess(started(executable(), arguments), in(work_.path(), input, path));
    }

    static TempDir* home_;
    TempDir work_;
};
TempDir* BuiltManual::home_ = nullptr;

TEST_F(BuiltManual, IsWrittenWithTheRunBit) {
    struct stat status {};
    ASSERT_EQ(stat(executable().c_str(), &status), 0);
    EXPECT_TRUE(status.st_mode & S_IXUSR);
    EXPECT_EQ(filesIn(home_->path()), (std::set<std::string>{"manual203", "manual203.txt"}));
}

TEST_F(BuiltManual, SlashFWritesTheDocumentToTheExportFile) {
    Outcome run = runManual({"/f"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(filesIn(work_.path()), std::set<std::string>{"MANUAL20.TXT"});
    EXPECT_EQ(readFile(work_.path() + "/MANUAL20.TXT"), expectedPrintout());
}

TEST_F(BuiltManual, ArgumentsReachTheViewerAsACommandTail) {
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
        bool exported;
    };
    const Case cases[] = {
        {{"/x"}, USAGE_BYTES, false},
        {{"/F"}, USAGE_BYTES, false},
        {{"f"}, USAGE_BYTES, false},
        {{}, "", false},      // the viewer starts and ends on the Esc at the end of input
        {{"/c"}, "", false},  // the same in snow-safe mode
        {{"/f", "other.txt"}, "", true},  // the typed name is ignored
        {{"/fc"}, "", true},              // only the first letter counts
        {{std::string(200, 'x')}, USAGE_BYTES, false},  // cut to 126 characters, no harm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("manual203" + shown(c.arguments));
        TempDir work;
        Outcome run = runProcess(started(executable(), c.arguments), in(work.path()));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(filesIn(work.path()), c.exported ? std::set<std::string>{"MANUAL20.TXT"} : std::set<std::string>{});
    }
}

TEST_F(BuiltManual, KeysComeFromStandardInput) {
    // Ctrl-C at the page prompt ends the process as DOS's handler does: interrupted.
    EXPECT_EQ(runManual({}, "1\x03").status, 130);
    // Keys are read one by one: Esc ends the viewer before the Ctrl-C behind it.
    EXPECT_EQ(runManual({}, std::string("\0Q\x1B\x03", 4)).status, 0);
}

TEST_F(BuiltManual, SlashHPrintsThroughLp) {
    TempDir bin;
    // A stand-in spooler that records its arguments and what it was given.
    writeFile(bin.path() + "/lp",
              "#!/bin/sh\n"
              "printf '%s' \"$*\" > \"$(dirname \"$0\")/arguments\"\n"
              "exec cat > \"$(dirname \"$0\")/received\"\n",
              0755);
    std::string path = bin.path() + ":/usr/bin:/bin";

    Outcome run = runManual({"/h"}, "y", path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, PRINTER_QUESTION);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(bin.path() + "/received"), expectedPrintout());
    EXPECT_EQ(readFile(bin.path() + "/arguments"), "");

    std::filesystem::remove(bin.path() + "/received");
    run = runManual({"/h"}, "n", path);
    EXPECT_EQ(run.out, PRINTER_QUESTION);
    EXPECT_FALSE(std::filesystem::exists(bin.path() + "/received")) << "lp was started for a no";
}

// "DOS Write Error." on the screen, the cause on standard error under the program's
// name, and status 1: a failure never ends as a success does.
TEST_F(BuiltManual, ASpoolerThatFailsIsAWriteError) {
    struct Case {
        const char* name;
        const char* script;  // nullptr: no lp on PATH at all
        std::string cause;   // the end of standard error
    };
    const Case cases[] = {
        {"no lp", nullptr, ": cannot run lp: No such file or directory\n"},
        {"lp fails after reading everything", "#!/bin/sh\ncat > /dev/null\necho 'lp: no printer' >&2\nexit 3\n",
         ": lp exited with status 3\n"},
        {"lp fails without reading", "#!/bin/sh\nexit 1\n", "lp exited with status 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir bin;
        if (c.script) writeFile(bin.path() + "/lp", c.script, 0755);
        std::string path = c.script ? bin.path() + ":/usr/bin:/bin" : bin.path();
        Outcome run = runManual({"/h"}, "y", path);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, PRINTER_QUESTION + WRITE_ERROR);
        EXPECT_NE(run.err.find(executable() + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
    }
}

TEST_F(BuiltManual, AnExportThatCannotBeCreatedIsAWriteError) {
    std::filesystem::create_directory(work_.path() + "/MANUAL20.TXT");
    Outcome run = runManual({"/f"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, WRITE_ERROR);
    EXPECT_EQ(run.err, executable() + ": cannot create MANUAL20.TXT: Is a directory\n");
}

// A FIFO at the export name is no file to replace: /f says so instead of waiting for a
// reader, and the FIFO stays.
TEST_F(BuiltManual, AnExportOntoAFifoIsRefused) {
    const std::string fifo = work_.path() + "/MANUAL20.TXT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    Outcome run = runManual({"/f"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, WRITE_ERROR);
    EXPECT_EQ(run.err, executable() + ": cannot create MANUAL20.TXT: it is not a regular file\n");
    struct stat status {};
    EXPECT_TRUE(lstat(fifo.c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
}

// The disk fills up during /f (a file-size limit stands in for it, with SIGXFSZ ignored as
// a program that reports write errors has it, so that the write falls short as on a full
// disk): the earlier export stays whole, with no part of the new one beside it.
TEST_F(BuiltManual, AFailedExportLeavesTheEarlierOne) {
    writeFile(work_.path() + "/MANUAL20.TXT", "old");
    std::vector<std::string> arguments = {"/usr/bin/prlimit", "--fsize=4096"};
    for (const std::string& word : started(executable(), {"/f"})) arguments.push_back(word);
    void (*before)(int) = signal(SIGXFSZ, SIG_IGN);  // ignored, it stays so across exec
    Outcome run = runProcess(arguments, in(work_.path()));
    signal(SIGXFSZ, before);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, WRITE_ERROR);
    EXPECT_EQ(run.err, executable() + ": cannot write MANUAL20.TXT: File too large\n");
    EXPECT_EQ(readFile(work_.path() + "/MANUAL20.TXT"), "old");
    EXPECT_EQ(filesIn(work_.path()), (std::set<std::string>{"MANUAL20.TXT"}));

    // With room, it replaces the earlier one whole.
    Outcome whole = runManual({"/f"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(readFile(work_.path() + "/MANUAL20.TXT") == expectedPrintout());
    EXPECT_EQ(filesIn(work_.path()), (std::set<std::string>{"MANUAL20.TXT"}));
}

// A link at the export name could lead the export anywhere the user may write; DOS has
// no links, and the export creates the file itself or fails.
TEST_F(BuiltManual, AnExportNeverFollowsALinkAtItsName) {
    TempDir elsewhere;
    const std::string victim = elsewhere.path() + "/victim";
    writeFile(victim, "keep me");
    for (const std::string& target : {victim, elsewhere.path() + "/missing"}) {
        SCOPED_TRACE("a link to " + target);
        std::filesystem::remove(work_.path() + "/MANUAL20.TXT");
        std::filesystem::create_symlink(target, work_.path() + "/MANUAL20.TXT");
        Outcome run = runManual({"/f"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, WRITE_ERROR);
        EXPECT_NE(run.err.find(": cannot create MANUAL20.TXT: it is a symbolic link"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(victim), "keep me");
        EXPECT_FALSE(std::filesystem::exists(elsewhere.path() + "/missing"));
        EXPECT_TRUE(std::filesystem::is_symlink(work_.path() + "/MANUAL20.TXT"));
    }
}

// Damaged containers: each made from the good executable by one change.
TEST_F(BuiltManual, DamagedContainersAreRefused) {
    const std::vector<uint8_t> good = [] {
        std::string bytes = readFile(executable());
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }();
    using Bytes = std::vector<uint8_t>;
    // The container's own faults, then the shared damage table on the manual's block.
    struct Case {
        std::string name;
        std::function<void(Bytes&)> damage;
        std::string message;
    };
    std::vector<Case> cases = {
        {"truncated", [](Bytes& f) { f.resize(f.size() - 100); }, "damaged document: its section header table lies beyond"},
        {"the section renamed",
         [](Bytes& f) {
             // The last ".pagepak" is the section's name: the viewer's code holds it too.
             const std::string name(".pagepak", sizeof ".pagepak");
             std::find_end(f.begin(), f.end(), name.begin(), name.end())[1] = 'x';
         },
         "no document attached"},
    };
    for (const block_damage::Damage& damage : block_damage::DAMAGES) {
        cases.push_back({damage.name,
                         [&damage](Bytes& f) {
                             format::CheckResult sound = format::checkElfContainer(f);
                             Bytes header = sound.document.header, records = sound.document.records;
                             damage.apply(header, records);
                             f = format::putDocumentSection(f, header, records).bytes;
                         },
                         damage.message});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = good;
        c.damage(damaged);
        std::string file = work_.path() + "/damaged";
        writeFile(file, std::string(damaged.begin(), damaged.end()), 0755);

        Outcome run = runProcess(started(file, {"/f"}), in(work_.path()));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("rebuild the file with pagepak"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(filesIn(work_.path()), std::set<std::string>{"damaged"});

        Outcome info = runProcess({BUILDER, "--info", file});
        EXPECT_EQ(info.status, 1);
        EXPECT_NE(info.err.find(c.message), std::string::npos) << info.err;
    }
}

// A viewer that cannot read its own file names the cause; rebuilding would not help.
TEST_F(BuiltManual, AnExecuteOnlyFileSaysItNeedsReadPermission) {
#ifdef PAGEPAK_TEST_RUNNER
    GTEST_SKIP() << "qemu must read a program to run it, where the kernel need not";
#endif
    // Root reads any file, so the run is made as nobody where this test runs as root.
    std::vector<std::string> asOther;
    if (geteuid() == 0) asOther = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    TempDir place;
    std::filesystem::permissions(place.path(), std::filesystem::perms(0755));
    const std::string file = place.path() + "/execute-only";
    std::filesystem::copy_file(executable(), file);
    std::filesystem::permissions(file, std::filesystem::perms(0111));
    std::vector<std::string> command = asOther;
    command.insert(command.end(), {file, "/f"});
    Outcome run = runProcess(command, in(place.path()));
    if (geteuid() == 0 && run.err.find("setpriv") != std::string::npos) GTEST_SKIP() << run.err;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, file + ": cannot read its own file (" + file +
                           "): Permission denied; it holds the document, so it needs read permission as well as "
                           "execute permission\n");
}

// Without /proc the viewer finds its file by the name it was started by.
TEST_F(BuiltManual, WithoutProcTheViewerStillFindsItsDocument) {
#ifdef PAGEPAK_SANITIZED
    GTEST_SKIP() << "the sanitizers' own runtime needs /proc";
#endif
    std::vector<std::string> command = started("$0", {"/f"});
    std::string script = "mount -t tmpfs none /proc && exec";
    for (const std::string& word : command) script += " \"" + word + "\"";
    Outcome run = runProcess({"/usr/bin/unshare", "--mount", "--fork", "/bin/sh", "-c", script, executable()},
                             in(work_.path()));
    if (run.err.find("unshare") != std::string::npos || run.err.find("mount") != std::string::npos)
        GTEST_SKIP() << "no mount namespace here: " << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(work_.path() + "/MANUAL20.TXT"), expectedPrintout());
}

// What packagers do to executables: the document must survive it, and the file is still
// one that pagepak --info reads.
TEST_F(BuiltManual, TheDocumentSurvivesStrip) {
    const std::vector<std::vector<std::string>> tools = {
        {"strip"}, {"strip", "--strip-all"}, {"strip", "--strip-unneeded"}, {"strip", "--strip-debug"},
        {"objcopy", "--strip-all"}, {"objcopy", "--strip-debug"},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(shown(tool));
        TempDir work;
        std::string stripped = work.path() + "/stripped";
        std::filesystem::copy_file(executable(), stripped);
        std::vector<std::string> command = tool;
        command[0] = "/usr/bin/" + BINUTILS_PREFIX + command[0];
        command.push_back(stripped);
        Outcome strip = runProcess(command);
        ASSERT_EQ(strip.status, 0) << strip.err;
        Outcome run = runProcess(started(stripped, {"/f"}), in(work.path()));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(work.path() + "/MANUAL20.TXT"), expectedPrintout());
        Outcome info = runProcess({BUILDER, "--info", stripped});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("lines: 203\n"), std::string::npos) << info.out;
    }
}

#ifndef PAGEPAK_TEST_RUNNER  // the builder's own tests, run once
TEST(Builder, RefusesWithoutWritingAnything) {
    for (const builder_tests::Refusal& c : builder_tests::refusalCases("pagepak")) {
        SCOPED_TRACE("pagepak" + shown(c.arguments));
        TempDir work;
        writeFile(work.path() + "/in.txt", c.input);
        std::vector<std::string> all = {BUILDER};
        all.insert(all.end(), c.arguments.begin(), c.arguments.end());
        Outcome run = runProcess(all, in(work.path()));
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(filesIn(work.path()), std::set<std::string>{"in.txt"});
    }
}

// An input named like a DOS device would give a device as the export name and, for DOS,
// as the program's name; both are refused, and nothing is written.
TEST(Builder, AnInputWithADeviceNameNeedsOtherNames) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"nul.txt"}, 1, "pagepak: cannot make an export name from 'nul.txt': NUL.TXT is a DOS device name; give another with -e"},
        {{"-t", "dos", "nul.txt"}, 1, "cannot make an export name from 'nul.txt'"},
        {{"-t", "dos", "-e", "NOTES.TXT", "nul.txt"}, 1, "pagepak: NUL.EXE has a DOS device name, which DOS cannot start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pagepak" + shown(c.arguments));
        TempDir work;
        writeFile(work.path() + "/nul.txt", "x\n");
        std::vector<std::string> all = {BUILDER};
        all.insert(all.end(), c.arguments.begin(), c.arguments.end());
        Outcome run = runProcess(all, in(work.path()));
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(filesIn(work.path()), std::set<std::string>{"nul.txt"});
    }
    // With both names given there is nothing to refuse.
    TempDir work;
    writeFile(work.path() + "/nul.txt", "x\n");
    Outcome run = runProcess({BUILDER, "-t", "dos", "-e", "NOTES.TXT", "-o", "NOTES.EXE", "nul.txt"}, in(work.path()));
    EXPECT_EQ(run.status, 0) << run.err;
}

// A file that is replaced keeps its permissions, so that a private one stays private; a
// program gets the run bit where it may be read. Set-user-ID and set-group-ID are dropped:
// they were given to the file that was there, not to the new one.
TEST(Builder, AReplacedOutputKeepsItsMode) {
    const struct {
        mode_t before;
        std::string target;
        mode_t after;
    } cases[] = {
        {0600, "web", 0600},    {0444, "web", 0444},    {0640, "web", 0640},    {04755, "web", 0755},
        {02750, "web", 0750},   {0600, "native", 0700}, {0444, "native", 0555}, {0640, "native", 0750},
        {04755, "native", 0755}, {0, "web", 0644},       {0, "native", 0755},  // 0: no file there yet
    };
    const mode_t umaskBefore = umask(022);
    TempDir work;
    writeFile(work.path() + "/in.txt", "Notes\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " over " + std::to_string(c.before));
        const std::string output = work.path() + "/out";
        std::filesystem::remove(output);
        if (c.before != 0) {
            writeFile(output, "old\n");
            ASSERT_EQ(chmod(output.c_str(), c.before), 0);
        }
        Outcome build = runProcess({BUILDER, "-t", c.target, "-o", "out", "in.txt"}, in(work.path()));
        ASSERT_EQ(build.status, 0) << build.err;
        struct stat status {};
        ASSERT_EQ(stat(output.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.after) << std::oct << (status.st_mode & 07777);
        EXPECT_NE(readFile(output), "old\n");
    }
    umask(umaskBefore);
}

// Root replaces another user's file for that user: its owner and group stay.
TEST(Builder, AReplacedOutputKeepsItsOwnerWhereItCan) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TempDir work;
    writeFile(work.path() + "/in.txt", "Notes\n");
    const std::string output = work.path() + "/out.html";
    writeFile(output, "old\n", 0640);
    ASSERT_EQ(chown(output.c_str(), 4242, 4343), 0);
    ASSERT_EQ(runProcess({BUILDER, "-o", "out.html", "in.txt"}, in(work.path())).status, 0);
    struct stat status {};
    ASSERT_EQ(stat(output.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 4242u);
    EXPECT_EQ(status.st_gid, 4343u);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A text near the most lines a document holds, for a build whose output takes a while to write.
std::string longestText() {
    std::string line(80, 'x');
    line += '\n';
    std::string text;
    for (int i = 0; i < 32000; ++i) text += line;
    return text;
}

// A signal that ends the builder while it writes leaves no temporary file behind. SIGXFSZ
// comes from a limit on the file size; the others are sent while the temporary file is
// there, the builder stopped to make sure of it (and sent again where it was not yet there).
TEST(Builder, ASignalThatEndsTheBuildLeavesNoTemporaryFile) {
    TempDir work;
    writeFile(work.path() + "/in.txt", longestText());
    writeFile(work.path() + "/out", "old\n");
    const std::set<std::string> before = filesIn(work.path());

    Outcome limited = runProcess({"/usr/bin/prlimit", "--fsize=100000", BUILDER, "-o", "out", "in.txt"}, in(work.path()));
    EXPECT_EQ(limited.status, 128 + SIGXFSZ) << limited.err;
    EXPECT_EQ(filesIn(work.path()), before);
    EXPECT_TRUE(readFile(work.path() + "/out") == "old\n");

    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        bool sent = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!sent && std::chrono::steady_clock::now() < deadline) {
            int watch = inotify_init1(IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(inotify_add_watch(watch, work.path().c_str(), IN_CREATE), 0);
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                if (chdir(work.path().c_str()) != 0) _exit(127);
                int null = open("/dev/null", O_RDWR);
                dup2(null, 0), dup2(null, 1), dup2(null, 2);
                execl(BUILDER.c_str(), BUILDER.c_str(), "-o", "out", "in.txt", static_cast<char*>(nullptr));
                _exit(127);
            }
            // The temporary file's creation, then the builder held still while it is looked at.
            alignas(inotify_event) char events[4096];
            pollfd ready{watch, POLLIN, 0};
            bool created = false;
            while (!created && poll(&ready, 1, 20000) > 0) {
                ssize_t n = read(watch, events, sizeof events);
                for (ssize_t at = 0; n > 0 && at < n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    created = created || (event->len > 0 && std::string(event->name).starts_with(".out."));
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            close(watch);
            kill(pid, SIGSTOP);
            int status;
            ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
            bool there = false;
            for (const std::string& name : filesIn(work.path())) there = there || name.starts_with(".out.");
            if (WIFSTOPPED(status) && there) {
                kill(pid, signal);
                sent = true;
            }
            kill(pid, SIGCONT);
            if (WIFSTOPPED(status)) {
                ASSERT_EQ(waitpid(pid, &status, 0), pid);
            }
            if (sent) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
                EXPECT_EQ(filesIn(work.path()), before);
                EXPECT_TRUE(readFile(work.path() + "/out") == "old\n");
            } else {
                writeFile(work.path() + "/out", "old\n");  // it had written the document: another try
            }
        }
        EXPECT_TRUE(sent) << "the builder never stopped with its temporary file there";
    }
}

// -o names something other than a regular file: a device, a FIFO or a link is written
// through, never replaced by a regular file; anything else is refused.
TEST(Builder, AnOutputThatIsNoRegularFileIsWrittenThroughOrRefused) {
    TempDir work;
    writeFile(work.path() + "/in.txt", "x\n");
    const std::string d = work.path() + "/";
    auto kind = [](const std::string& path) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) return std::string("missing");
        if (S_ISLNK(status.st_mode)) return std::string("link");
        if (S_ISCHR(status.st_mode)) return std::string("character device");
        if (S_ISFIFO(status.st_mode)) return std::string("fifo");
        if (S_ISDIR(status.st_mode)) return std::string("directory");
        return std::string(S_ISREG(status.st_mode) ? "file" : "other");
    };
    // The DOS executable of in.txt, small enough for a pipe's buffer.
    ASSERT_EQ(runProcess({BUILDER, "-t", "dos", "-o", "expected.exe", "in.txt"}, in(work.path())).status, 0);
    const std::string expected = readFile(d + "expected.exe");

    {
        SCOPED_TRACE("a link to /dev/null");
        std::filesystem::create_symlink("/dev/null", d + "null");
        Outcome run = runProcess({BUILDER, "-t", "dos", "-o", "null", "in.txt"}, in(work.path()));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(kind(d + "null"), "link");
        EXPECT_EQ(kind("/dev/null"), "character device");
    }
    if (mknod((d + "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {  // /dev/null's numbers; root only
        SCOPED_TRACE("a character device");
        Outcome run = runProcess({BUILDER, "-t", "dos", "-o", "device", "in.txt"}, in(work.path()));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(kind(d + "device"), "character device");
    }
    {
        SCOPED_TRACE("a FIFO");
        ASSERT_EQ(mkfifo((d + "fifo").c_str(), 0644), 0);
        int reader = open((d + "fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        Outcome run = runProcess({BUILDER, "-t", "dos", "-o", "fifo", "in.txt"}, in(work.path()));
        EXPECT_EQ(run.status, 0) << run.err;
        std::string received(expected.size() + 1, '\0');
        ssize_t n = read(reader, received.data(), received.size());
        close(reader);
        received.resize(n > 0 ? static_cast<size_t>(n) : 0);
        EXPECT_TRUE(received == expected) << received.size() << " bytes came through the FIFO";
        EXPECT_EQ(kind(d + "fifo"), "fifo");
    }
    {
        SCOPED_TRACE("a link to standard output");
        std::filesystem::create_symlink("/proc/self/fd/1", d + "out");
        Outcome run = runProcess({BUILDER, "-t", "dos", "-o", "out", "in.txt"}, in(work.path()));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out == expected) << run.out.size() << " bytes on standard output";
        EXPECT_EQ(kind(d + "out"), "link");
    }
    {
        SCOPED_TRACE("a link to a regular file: the file is replaced, the link stays");
        std::filesystem::create_directory(d + "sub");
        writeFile(d + "sub/target", "an older file");
        std::filesystem::create_symlink("sub/target", d + "link");
        Outcome run = runProcess({BUILDER, "-t", "dos", "-o", "link", "in.txt"}, in(work.path()));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(kind(d + "link"), "link");
        EXPECT_TRUE(readFile(d + "sub/target") == expected);
        EXPECT_EQ(filesIn(d + "sub"), std::set<std::string>{"target"});
    }
    struct Refusal {
        const char* name;
        std::function<void()> make;
        std::string message;
    };
    const Refusal refusals[] = {
        {"dir", [&] { std::filesystem::create_directory(d + "dir"); }, "pagepak: dir is a directory"},
        {"dangling", [&] { std::filesystem::create_symlink("missing/file", d + "dangling"); },
         "pagepak: dangling is a symbolic link to a file that does not exist (missing/file)"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        r.make();
        std::set<std::string> before = filesIn(work.path());
        Outcome run = runProcess({BUILDER, "-t", "dos", "-o", r.name, "in.txt"}, in(work.path()));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_EQ(filesIn(work.path()), before);
    }
}

TEST(Builder, AnInputWithoutExtensionNeedsAnOutputName) {
    TempDir work;
    writeFile(work.path() + "/notes", "x\n");
    Outcome run = runProcess({BUILDER, "notes"}, in(work.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("notes is the input file; name another output with -o"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(work.path() + "/notes"), "x\n");
}

TEST(Builder, OptionsReachTheHeaderAndInfoShowsThem) {
    TempDir work;
    writeFile(work.path() + "/in.txt", "\xE4\xB8\xAD\n");  // no code page 437 form
    writeFile(work.path() + "/out", "an older file");
    Outcome build = runProcess({BUILDER, "-a", "4e", "-e", "readme.1st", "-o", "out", "in.txt"}, in(work.path()));
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(build.err, "pagepak: in.txt:1:1: warning: U+4E2D \xE4\xB8\xAD has no code page 437 form: written as ?\n");
    EXPECT_EQ(filesIn(work.path()), (std::set<std::string>{"in.txt", "out"}));

    Outcome info = runProcess({BUILDER, "--info", "out"}, in(work.path()));
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out,
              "target: native\n"
              "lines: 1\n"
              "pages: 1\n"
              "colour attribute: 4E\n"
              "export name: README.1ST\n"
              "document bytes: 23\n"
              "arch: x86-64\n"
              "code page: 437\n");

    Outcome run = runProcess({work.path() + "/out", "/f"}, in(work.path()));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(work.path() + "/README.1ST"), "?\r\n");
}

// The web target takes the same options, writes INPUT's name with .html, and --info reads
// the page back.
TEST(Builder, WebPageBesideTheInput) {
    TempDir work;
    writeFile(work.path() + "/notes.txt", "\n  Notes & <more>\n\xC9\xCD\xBB\n");
    Outcome build = runProcess({BUILDER, "-t", "web", "-a", "4e", "-e", "readme.1st", "--encoding", "cp437", "notes.txt"},
                               in(work.path()));
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(filesIn(work.path()), (std::set<std::string>{"notes.txt", "notes.html"}));
    std::string page = readFile(work.path() + "/notes.html");
    EXPECT_NE(page.find("<title>Notes &amp; &lt;more></title>"), std::string::npos);
    EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos) << "too few words to guess another";
    EXPECT_NE(page.find("\"> \n  Notes &amp; &lt;more>\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97</div>"), std::string::npos);

    Outcome info = runProcess({BUILDER, "--info", "notes.html"}, in(work.path()));
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out,
              "target: web\n"
              "lines: 3\n"
              "pages: 1\n"
              "colour attribute: 4E\n"
              "export name: README.1ST\n"
              "document bytes: 44\n"
              "code page: 437\n"
              "title: Notes & <more>\n"
              "language: en\n");
}

// The export name is never the input's or the output's file name, compared ignoring case:
// where the file system ignores case (Windows, macOS, DOSBox or Wine on their folders) /f
// run in the author's folder would replace the source with its code page 437 export, or
// the program itself. That is the design, so the build says nothing of it; -v says why.
TEST(Builder, TheDefaultExportNameMovesOffTheInputAndTheOutput) {
    struct Case {
        std::string input;                   // a file of this name, in the folder
        std::vector<std::string> arguments;  // before INPUT
        std::string output;                  // what pagepak writes
        std::string exportName;
        std::string verbose;  // the line -v gives for it
    };
    const Case cases[] = {
        {"manual.txt", {}, "manual", "MANUAL_F.TXT",
         "pagepak: export name: MANUAL_F.TXT (MANUAL.TXT would be the input manual.txt where case is ignored; "
         "-e names another)\n"},
        {"Guide.Txt", {"-o", "guide.html"}, "guide.html", "GUIDE_F.TXT",
         "pagepak: export name: GUIDE_F.TXT (GUIDE.TXT would be the input Guide.Txt where case is ignored; "
         "-e names another)\n"},
        {"readme", {"-o", "out/README.TXT"}, "out/README.TXT", "README_F.TXT",
         "pagepak: export name: README_F.TXT (README.TXT would be the output README.TXT where case is ignored; "
         "-e names another)\n"},
        {"manual203.txt", {}, "manual203", "MANUAL20.TXT", "pagepak: export name: MANUAL20.TXT\n"},
        {"manual.txt", {"-e", "manual.doc"}, "manual", "MANUAL.DOC", "pagepak: export name: MANUAL.DOC\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pagepak" + shown(c.arguments) + " " + c.input);
        TempDir work;
        std::filesystem::create_directory(work.path() + "/out");
        writeFile(work.path() + "/" + c.input, "Caf\xC3\xA9\n");
        std::vector<std::string> all = {BUILDER};
        all.insert(all.end(), c.arguments.begin(), c.arguments.end());
        all.push_back(c.input);
        Outcome build = runProcess(all, in(work.path()));
        if (build.err.find("was built without") != std::string::npos) continue;
        ASSERT_EQ(build.status, 0) << build.err;
        EXPECT_EQ(build.err, "");
        Outcome info = runProcess({BUILDER, "--info", c.output}, in(work.path()));
        EXPECT_NE(info.out.find("export name: " + c.exportName + "\n"), std::string::npos) << info.out;
        all.insert(all.begin() + 1, "-v");
        Outcome verbose = runProcess(all, in(work.path()));
        EXPECT_TRUE(verbose.err.ends_with(c.verbose)) << verbose.err;
    }

    // Run where it was made, the native document leaves its source alone.
    TempDir work;
    writeFile(work.path() + "/manual.txt", "Caf\xC3\xA9\n");
    ASSERT_EQ(runProcess({BUILDER, "manual.txt"}, in(work.path())).status, 0);
    Outcome run = runProcess({work.path() + "/manual", "/f"}, in(work.path()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(work.path() + "/manual.txt"), "Caf\xC3\xA9\n");
    EXPECT_EQ(readFile(work.path() + "/MANUAL_F.TXT"), "Caf\x82\r\n");
}

// A text too large for DOS's 64 KB is refused for dos with the targets that take it, and
// each of them does.
TEST(Builder, TheDosRefusalNamesTheTargetsThatTakeTheText) {
    TempDir work;
    std::string text;
    for (int i = 0; i < 800; ++i) text += std::string(80, 'y') + "\n";
    writeFile(work.path() + "/in.txt", text);
    Outcome dos = runProcess({BUILDER, "-t", "dos", "in.txt"}, in(work.path()));
    if (dos.err.find("was built without") != std::string::npos) GTEST_SKIP() << dos.err;
    EXPECT_EQ(dos.status, 1);
    EXPECT_TRUE(dos.err.ends_with(" more than the 64 KB segment holds; the native, windows and web targets take a text "
                                  "this size (--target native, windows or web)\n"))
        << dos.err;
    for (const std::string target : {"native", "windows", "web"}) {
        Outcome made = runProcess({BUILDER, "-t", target, "-o", "out." + target, "in.txt"}, in(work.path()));
        if (made.err.find("was built without") != std::string::npos) continue;
        EXPECT_EQ(made.status, 0) << target << ": " << made.err;
    }
}

// Colours that hide the text are warned of, and the document is still made in them.
TEST(Builder, UnreadableColoursAreWarnedOf) {
    TempDir work;
    writeFile(work.path() + "/in.txt", "Notes\n");
    Outcome build = runProcess({BUILDER, "-a", "11", "-o", "out", "in.txt"}, in(work.path()));
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(build.err, "pagepak: warning: colour attribute 11 is blue on blue: the text cannot be seen (-a chooses others)\n");
    EXPECT_NE(runProcess({BUILDER, "--info", "out"}, in(work.path())).out.find("colour attribute: 11\n"), std::string::npos);
    EXPECT_EQ(runProcess({BUILDER, "-a", "17", "-o", "out", "in.txt"}, in(work.path())).err, "");
}

// -v lists what the builder decided, after the text's own notes and warnings; the title for
// the targets that show one, the language for the web page.
TEST(Builder, VerboseSaysWhatWasDecided) {
    struct Case {
        std::vector<std::string> arguments;
        std::string text;
        std::string err;  // all of standard error
    };
    const Case cases[] = {
        {{"-v", "notes.txt"}, "Notes\n",
         "pagepak: target: native\npagepak: output: notes\npagepak: encoding: utf-8\npagepak: code page: 437\n"
         "pagepak: export name: NOTES_F.TXT (NOTES.TXT would be the input notes.txt where case is ignored; -e names "
         "another)\n"},
        {{"--verbose", "-o", "n.html", "--lang", "de", "-e", "n.txt", "notes.txt"}, "\xC9\xCD\xBB Notes\n",
         "pagepak: notes.txt:1:1: read as code page 437, not UTF-8: box drawing of code page 437 here; --encoding "
         "cp1252 reads it as Windows-1252\n"
         "pagepak: target: web\npagepak: output: n.html\npagepak: encoding: cp437\npagepak: code page: 437\n"
         "pagepak: title: Notes\n"
         "pagepak: language: de\npagepak: export name: N.TXT\n"},
        {{"-v", "-t", "windows", "--title", "T", "-o", "-", "-"}, "Notes\n",
         "pagepak: target: windows\npagepak: output: -\npagepak: encoding: utf-8\npagepak: code page: 437\n"
         "pagepak: title: T\n"
         "pagepak: export name: DOCUMENT.TXT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pagepak" + shown(c.arguments));
        TempDir work;
        writeFile(work.path() + "/notes.txt", c.text);
        std::vector<std::string> all = {BUILDER};
        all.insert(all.end(), c.arguments.begin(), c.arguments.end());
        Outcome build = runProcess(all, in(work.path(), c.text));
        if (build.err.find("was built without") != std::string::npos) continue;
        EXPECT_EQ(build.status, 0) << build.err;
        EXPECT_EQ(build.err, c.err);
    }
}

// Without --target the output's name says which program to write.
TEST(Builder, TheOutputsNameChoosesTheTarget) {
    struct Case {
        std::string output;
        std::string target;  // as --info names it
    };
    const Case cases[] = {
        {"guide", "native"},       {"guide.bin", "native"},         {"guide.html", "web"},
        {"GUIDE.HTM", "web"},      {"guide.win.exe", "windows"},    {"Guide.Win.Exe", "windows"},
    };
    TempDir work;
    writeFile(work.path() + "/guide.txt", "x\n");
    for (const Case& c : cases) {
        SCOPED_TRACE("pagepak -o " + c.output + " guide.txt");
        Outcome build = runProcess({BUILDER, "-o", c.output, "guide.txt"}, in(work.path()));
        if (build.err.find("was built without") != std::string::npos) continue;
        ASSERT_EQ(build.status, 0) << build.err;
        Outcome info = runProcess({BUILDER, "--info", c.output}, in(work.path()));
        EXPECT_TRUE(info.out.starts_with("target: " + c.target + "\n")) << info.out;
    }
}

// The web page and the Windows console window show a title: --title's, or the first line
// with a word in it, without the box drawing that frames it; no such line, the input's name.
TEST(Builder, TheTitleIsGivenOrFoundInTheDocument) {
    const std::string guide = readFile(PAGEPAK_FIXTURES "/../../docs/guide.txt");
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
        std::string title;
    };
    const Case cases[] = {
        {guide, {}, "P A G E P A K the user's guide"},
        {guide, {"--title", "The guide \xE2\x80\x94 & more"}, "The guide \xE2\x80\x94 & more"},
        {"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n* * *\n", {}, "in.txt"},
    };
    for (const std::string target : {"web", "windows"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(target + shown(c.arguments));
            TempDir work;
            writeFile(work.path() + "/in.txt", c.text);
            std::vector<std::string> all = {BUILDER, "-t", target, "-o", "out"};
            all.insert(all.end(), c.arguments.begin(), c.arguments.end());
            all.push_back("in.txt");
            Outcome build = runProcess(all, in(work.path()));
            if (build.err.find("was built without") != std::string::npos) continue;
            ASSERT_EQ(build.status, 0) << build.err;
            Outcome info = runProcess({BUILDER, "--info", "out"}, in(work.path()));
            EXPECT_NE(info.out.find("\ntitle: " + c.title + "\n"), std::string::npos) << info.out;
        }
    }
    // A Linux or DOS program has no title to show.
    TempDir work;
    writeFile(work.path() + "/in.txt", "Notes\n");
    ASSERT_EQ(runProcess({BUILDER, "--title", "Notes", "-o", "out", "in.txt"}, in(work.path())).status, 0);
    EXPECT_EQ(runProcess({BUILDER, "--info", "out"}, in(work.path())).out.find("title:"), std::string::npos);
}

// The input's name, where the title falls back on it, may hold any bytes: the page's
// <title>, the Windows title field and its FileDescription get no control character and
// no byte that is not UTF-8 (each becomes U+FFFD), and --info shows what they got.
TEST(Builder, ATitleFromTheInputsNameHoldsNoControlCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::string name, title;
    } cases[] = {
        {"\x1B]0;PWNED\x07\x1B[31m.txt", replacement + "]0;PWNED" + replacement + replacement + "[31m.txt"},
        {"\xFF\xFE.txt", replacement + replacement + ".txt"},
    };
    for (const std::string target : {"web", "windows"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(target + " " + testing_support::escapedBytes(c.name));
            TempDir work;
            writeFile(work.path() + "/" + c.name, "----\n");
            Outcome build = runProcess({BUILDER, "-t", target, "-o", "out", c.name}, in(work.path()));
            if (build.err.find("was built without") != std::string::npos) continue;
            ASSERT_EQ(build.status, 0) << build.err;
            const std::string bytes = readFile(work.path() + "/out");
            if (target == "web") {
                EXPECT_NE(bytes.find("<title>" + c.title + "</title>"), std::string::npos);
            }
            Outcome info = runProcess({BUILDER, "--info", "out"}, in(work.path()));
            ASSERT_EQ(info.status, 0) << info.err;
            EXPECT_NE(info.out.find("\ntitle: " + c.title + "\n"), std::string::npos) << info.out;
            if (target == "windows") {
                EXPECT_NE(info.out.find("\ndescription: " + c.title + "\n"), std::string::npos) << info.out;
                // In the resource itself U+FFFD, not the lone surrogates that --info would show alike.
                std::string units;  // the title in UTF-16LE: its characters are all in the BMP
                for (size_t at = 0; at < c.title.size();) {
                    unsigned char first = static_cast<unsigned char>(c.title[at]);
                    size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : 3;
                    unsigned code = length == 1 ? first : first & (length == 2 ? 0x1F : 0x0F);
                    for (size_t i = 1; i < length; ++i) code = code << 6 | (c.title[at + i] & 0x3F);
                    units += static_cast<char>(code & 0xFF);
                    units += static_cast<char>(code >> 8);
                    at += length;
                }
                EXPECT_NE(bytes.find(units), std::string::npos);
            }
        }
    }
}

// The FileDescription has room for 127 UTF-16 units; a longer title is cut there, never
// inside a character: an accent stays with its letter, a pair of surrogates together.
TEST(Builder, TheWindowsDescriptionIsCutBetweenCharacters) {
    const std::string x126(126, 'x');
    const struct {
        std::string why, title, description;
    } cases[] = {
        {"e and its accent are one character in NFC, and fit", x126 + "e\xCC\x81" + "y", x126 + "\xC3\xA9"},
        {"q and an accent have no one character: both go", x126 + "q\xCC\x81" + "y", x126},
        {"a letter and two marks go together", x126 + "a\xCC\xA3\xCC\x81" + "y", x126},
        {"a character beyond the BMP needs two units", x126 + "\xF0\x9F\x93\x96", x126},
        {"127 units fit", x126 + "z" + "y", x126 + "z"},
    };
    TempDir work;
    writeFile(work.path() + "/in.txt", "Notes\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Outcome build = runProcess({BUILDER, "-t", "windows", "--title", c.title, "-o", "out", "in.txt"}, in(work.path()));
        if (build.err.find("was built without") != std::string::npos) return;
        ASSERT_EQ(build.status, 0) << build.err;
        Outcome info = runProcess({BUILDER, "--info", "out"}, in(work.path()));
        EXPECT_NE(info.out.find("\ndescription: " + c.description + "\n"), std::string::npos)
            << testing_support::escapedBytes(info.out);
    }
}

// A document edited to carry escape sequences in its title or description (a clipboard
// write, a screen clear) does not get them to the terminal through --info: they are shown
// as \xNN, as is a byte that is not UTF-8, and a backslash doubled.
TEST(Builder, InfoShowsTheDocumentsTextsEscaped) {
    TempDir work;
    writeFile(work.path() + "/in.txt", "Notes\n");
    const std::string hostile = "\x1B]52;c;cGF3bmVk\x07\x1B[2J \xFF \xC2\x9B caf\xC3\xA9 C:\\doc";
    const std::string shown = "\\x1B]52;c;cGF3bmVk\\x07\\x1B[2J \\xFF \\xC2\\x9B caf\xC3\xA9 C:\\\\doc";
    // A title as long as the hostile text, which takes its place: the containers' offsets stay.
    const std::string placeholder(hostile.size(), 'Q');
    for (const std::string target : {"web", "windows"}) {
        SCOPED_TRACE(target);
        Outcome build = runProcess({BUILDER, "-t", target, "--title", placeholder, "-o", "out", "in.txt"}, in(work.path()));
        if (build.err.find("was built without") != std::string::npos) continue;
        ASSERT_EQ(build.status, 0) << build.err;
        std::string bytes = readFile(work.path() + "/out");
        size_t at = bytes.find(placeholder);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, placeholder.size(), hostile);
        if (target == "windows") {
            // The FileDescription, in UTF-16: ESC, ']' and BEL in its first three units.
            std::string wide;
            for (char q : placeholder) wide += std::string{q, '\0'};
            size_t field = bytes.find(wide);
            ASSERT_NE(field, std::string::npos);
            bytes[field] = '\x1B';
            bytes[field + 2] = ']';
            bytes[field + 4] = '\x07';
        }
        writeFile(work.path() + "/edited", bytes);
        Outcome info = runProcess({BUILDER, "--info", "edited"}, in(work.path()));
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.out.find('\x1B'), std::string::npos) << testing_support::escapedBytes(info.out);
        EXPECT_EQ(info.out.find('\x07'), std::string::npos) << testing_support::escapedBytes(info.out);
        EXPECT_NE(info.out.find("\ntitle: " + shown + "\n"), std::string::npos) << info.out;
        if (target == "windows") {
            EXPECT_NE(info.out.find("\ndescription: \\x1B]\\x07" + placeholder.substr(3) + "\n"), std::string::npos)
                << info.out;
        }
    }
}

// The web page's language: --lang's, or the one the document's words give, en by default.
TEST(Builder, TheWebPageLanguageIsGivenOrGuessed) {
    const std::string german = "Der Text ist nicht lang, und die Seite zeigt ihn auf einen Blick.\n";
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
        std::string language;
    };
    const Case cases[] = {
        {readFile(PAGEPAK_FIXTURES "/../../docs/guide.txt"), {}, "en"},
        {german, {}, "de"},
        {german, {"--lang", "de-AT"}, "de-AT"},  // the author knows better than the guess
        {german, {"--lang", "en"}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        TempDir work;
        writeFile(work.path() + "/in.txt", c.text);
        std::vector<std::string> all = {BUILDER, "-o", "out.html"};
        all.insert(all.end(), c.arguments.begin(), c.arguments.end());
        all.push_back("in.txt");
        Outcome build = runProcess(all, in(work.path()));
        if (build.err.find("was built without") != std::string::npos) GTEST_SKIP() << build.err;
        ASSERT_EQ(build.status, 0) << build.err;
        std::string page = readFile(work.path() + "/out.html");
        EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"" + c.language + "\">\n")) << page.substr(0, 40);
        Outcome info = runProcess({BUILDER, "--info", "out.html"}, in(work.path()));
        EXPECT_TRUE(info.out.ends_with("\nlanguage: " + c.language + "\n")) << info.out;
    }
}

// - as INPUT reads standard input, and -o - writes standard output, but never a terminal.
TEST(Builder, StandardInputAndStandardOutput) {
    TempDir work;
    writeFile(work.path() + "/in.txt", "Notes\n");
    ASSERT_EQ(runProcess({BUILDER, "-o", "expected", "in.txt"}, in(work.path())).status, 0);
    const std::string expected = readFile(work.path() + "/expected");

    // The export name comes from the output's name, as far as its first dot.
    Outcome build = runProcess({BUILDER, "-o", "notes.bin", "-"}, in(work.path(), "Notes\n"));
    ASSERT_EQ(build.status, 0) << build.err;
    Outcome info = runProcess({BUILDER, "--info", "notes.bin"}, in(work.path()));
    EXPECT_NE(info.out.find("lines: 1\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("export name: NOTES.TXT\n"), std::string::npos) << info.out;

    Outcome out = runProcess({BUILDER, "-o", "-", "in.txt"}, in(work.path()));
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(out.out == expected) << out.out.size() << " bytes on standard output, " << expected.size() << " expected";

    // Both at once: a web page from a pipe, its export name and title made up.
    Outcome both = runProcess({BUILDER, "-t", "web", "-o", "-", "-"}, in(work.path(), "* * *\n"));
    if (both.err.find("was built without") == std::string::npos) {
        EXPECT_EQ(both.status, 0) << both.err;
        EXPECT_TRUE(both.out.starts_with("<!DOCTYPE html>")) << both.out.substr(0, 100);
        EXPECT_NE(both.out.find("<title>DOCUMENT.TXT</title>"), std::string::npos);
    }

    // A terminal on standard output (script gives the builder one) is refused before a byte is read.
    Outcome terminal = runProcess({"/usr/bin/script", "-qec", BUILDER + " -o - in.txt", "/dev/null"}, in(work.path()));
    EXPECT_EQ(terminal.status, 1);
    EXPECT_NE(terminal.out.find("pagepak: standard output is a terminal"), std::string::npos) << terminal.out;
    EXPECT_EQ(filesIn(work.path()), (std::set<std::string>{"in.txt", "expected", "notes.bin"}));
}

// A named file, a pipe and standard input redirected from a file make the same document of
// the same bytes, and standard input is read from where it stands. The text passes the
// reader's 64 KB buffer and holds characters of two and three bytes.
TEST(Builder, ATextMakesOneDocumentHoweverItIsRead) {
    TempDir work;
    std::string text;
    for (int i = 0; text.size() < 200000; ++i)
        text += "Line " + std::to_string(i) + " \u2014 \u201Cd\u00E9j\u00E0 vu\u201D, na\u00EFve fa\u00E7ade\u2026\n";
    writeFile(work.path() + "/big.txt", text);
    writeFile(work.path() + "/rest.txt", text.substr(text.find('\n') + 1));
    // The document the run writes to output.
    auto document = [&](const std::string& output, const std::vector<std::string>& arguments, const std::string& input = {}) {
        Outcome build = runProcess(arguments, in(work.path(), input));
        EXPECT_EQ(build.status, 0) << shown(arguments) << ": " << build.err;
        return readFile(work.path() + "/" + output);
    };
    const std::string named = document("named", {BUILDER, "-o", "named", "-e", "NOTES.TXT", "big.txt"});
    ASSERT_GT(named.size(), text.size() / 2);
    EXPECT_TRUE(document("piped", {BUILDER, "-o", "piped", "-e", "NOTES.TXT", "-"}, text) == named) << "from a pipe";
    EXPECT_TRUE(document("redirected", {"/bin/sh", "-c", BUILDER + " -o redirected -e NOTES.TXT - < big.txt"}) == named)
        << "from a redirected file";
    // The shell reads the first line off standard input; the builder reads the rest.
    EXPECT_TRUE(document("rest", {"/bin/sh", "-c", "{ read -r first; " + BUILDER + " -o rest -e NOTES.TXT -; } < big.txt"}) ==
                document("expected", {BUILDER, "-o", "expected", "-e", "NOTES.TXT", "rest.txt"}))
        << "from a redirected file read in part";
}

// --info reads only a regular file: a FIFO is refused at once rather than waited on.
TEST(Builder, InfoOnAFifoSaysItIsNoRegularFile) {
    TempDir work;
    ASSERT_EQ(mkfifo((work.path() + "/pipe").c_str(), 0644), 0);
    Outcome info = runProcess({BUILDER, "--info", "pipe"}, in(work.path()));
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.err.find("pipe"), std::string::npos) << info.err;
    EXPECT_NE(info.err.find("not a regular file"), std::string::npos) << info.err;
}

// --info refuses a page that would not run: cut short anywhere, or its module damaged.
TEST(Builder, InfoRefusesAWebPageCutShortOrDamaged) {
    TempDir work;
    writeFile(work.path() + "/notes.txt", "one\ntwo\n");
    ASSERT_EQ(runProcess({BUILDER, "-t", "web", "notes.txt"}, in(work.path())).status, 0);
    const std::string good = readFile(work.path() + "/notes.html");
    std::string changedModule = good;
    char& digit = changedModule[good.find("data-module=\"") + 1000];
    digit = digit == 'A' ? 'B' : 'A';
    const struct {
        std::string name, page, message;
    } cases[] = {
        {"cut inside the module", good.substr(0, good.find("data-module=\"") + 100), "cut short"},
        {"cut inside the script", good.substr(0, good.find("<script>") + 2000), "cut short"},
        {"cut before the script's end", good.substr(0, good.find("</script>")), "cut short"},
        // (Cut after the script's end tag, the page runs, and --info reads it.)
        {"cut inside the script's end tag", good.substr(0, good.find("</script>") + 7), "cut short"},
        {"one base64 character of the module changed", changedModule, "the viewer module does not match its digest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(work.path() + "/damaged.html", c.page);
        Outcome info = runProcess({BUILDER, "--info", "damaged.html"}, in(work.path()));
        EXPECT_EQ(info.status, 1);
        EXPECT_EQ(info.out, "");
        EXPECT_TRUE(info.err.starts_with("pagepak: damaged.html: not a sound web page of pagepak's: ")) << info.err;
        EXPECT_NE(info.err.find(c.message), std::string::npos) << info.err;
    }
}

// An author's text as word processors and editors save it, end to end: pagepak's messages,
// and the bytes that /f writes.
TEST(Builder, TheAuthorsTextArrivesWhole) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> options;
        std::string err;
        std::string exported;
    };
    std::string manual;  // 600 lines of typical punctuation, and one character without a form on each
    std::string manualExported;
    for (int line = 1; line <= 600; ++line) {
        manual += "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\xA6 \xC2\xA9 2026 \xE4\xB8\xAD\n";
        manualExported += "Caf\x82 -- \"quoted\" ... (c) 2026 ?\r\n";
    }
    const Case cases[] = {
        {"UTF-8 from a word processor",
         "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\xA6 \xC2\xA9 2026\nNFD: e\xCC\x81\n", {}, "",
         "Caf\x82 -- \"quoted\" ... (c) 2026\r\nNFD: \x82\r\n"},
        {"a long manual: one line of summary, not one a character", manual, {"--codepage", "437"},
         "pagepak: in.txt:1:26: warning: U+4E2D \xE4\xB8\xAD has no code page 437 form: written as ? (600 times, first "
         "here)\n",
         manualExported},
        {"Windows-1252, said so", "caf\xE9 \x93q\x94\n", {},
         "pagepak: in.txt: read as Windows-1252: not UTF-8, and no box drawing of code page 437 (three bytes of B0h-DFh "
         "in a row); --encoding cp437 reads it as code page 437\n",
         "caf\x82 \"q\"\r\n"},
        {"Notepad's Unicode", std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0", 14), {}, "", "caf\x82\r\n"},
        {"a Latin-1 e acute pasted into UTF-8", "d\xC3\xA9j\xC3\xA0 vu\ncaf\xE9\n", {},
         "pagepak: in.txt:2:4: warning: byte E9h is not UTF-8: read as Windows-1252 U+00E9 \xC3\xA9\n", "d\x82j\x85 vu\r\ncaf\x82\r\n"},
        {"code page 437 chosen for its box drawing keeps every byte", "\xC9\xCD\xCD\xBB caf\x82\n", {},
         "pagepak: in.txt:1:1: read as code page 437, not UTF-8: box drawing of code page 437 here; --encoding cp1252 "
         "reads it as Windows-1252\n",
         "\xC9\xCD\xCD\xBB caf\x82\r\n"},
        {"ISO-8859-1 when asked", "caf\xE9\n", {"--encoding", "latin1"}, "", "caf\x82\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        writeFile(work.path() + "/in.txt", c.input);
        // An export name of its own, so that the messages are the text's alone.
        std::vector<std::string> all = {BUILDER, "-o", "doc", "-e", "OUT.TXT"};
        all.insert(all.end(), c.options.begin(), c.options.end());
        all.push_back("in.txt");
        Outcome build = runProcess(all, in(work.path()));
        EXPECT_EQ(build.status, 0);
        EXPECT_EQ(build.err, c.err);
        Outcome run = runProcess({work.path() + "/doc", "/f"}, in(work.path()));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(readFile(work.path() + "/OUT.TXT"), c.exported);
    }
}

// The characters of a UTF-8 text that the code page has no byte for, as iconv judges it.
unsigned lostIn(const std::string& utf8, unsigned number) {
    unsigned lost = 0;
    for (size_t at = 0; at < utf8.size();) {
        size_t length = 1;
        while (at + length < utf8.size() && (static_cast<uint8_t>(utf8[at + length]) & 0xC0) == 0x80) ++length;
        lost += testing_support::inCodePage(utf8.substr(at, length), number).empty();
        at += length;
    }
    return lost;
}

// The line "code page: ..." of --info.
std::string codePageLine(const std::string& info) {
    size_t at = info.find("code page:");
    return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
}

// Each code page's text, built for every target with --codepage: its bytes are the text in
// that code page in every container, /f writes them as stored, and --info names the code
// page; built with auto, the code page auto takes and the one line that says so.
TEST(Builder, EachCodePageFromTheTextToEveryTarget) {
    for (const testing_support::CodePageText& page : testing_support::CODE_PAGE_TEXTS) {
        const std::string number = std::to_string(page.number);
        SCOPED_TRACE("code page " + number);
        const std::string text = testing_support::codePageText(PAGEPAK_FIXTURES, page.number);
        const std::string bytes = testing_support::inCodePage(text, page.number);
        ASSERT_FALSE(bytes.empty()) << "iconv has no CP" << number << " or the fixture holds a character it lacks";
        ASSERT_LE(bytes.size(), 80u);
        const std::string record = std::string(1, static_cast<char>(bytes.size())) + bytes;
        TempDir work;
        writeFile(work.path() + "/in.txt", text + "\n");
        for (const char* target : {"native", "windows", "web", "dos"}) {
            SCOPED_TRACE(target);
            const std::string out = work.path() + "/doc." + target;
            Outcome build = runProcess({BUILDER, "--codepage", number, "-t", target, "-e", "OUT.TXT", "-o", out, "in.txt"},
                                       in(work.path()));
            ASSERT_EQ(build.status, 0) << build.err;
            const bool dosNote = std::string(target) == "dos" && page.number != 437;
            EXPECT_EQ(build.err, dosNote ? "pagepak: in.txt: a DOS PC shows code page " + number + " after MODE CON CP SELECT=" +
                                               number + "\n"
                                         : "");
            const std::string file = readFile(out);
            // The web page holds the lines as their glyphs (below); every other target the bytes.
            if (std::string(target) != "web") {
                EXPECT_NE(file.find(record), std::string::npos) << "the record is not the text in code page " << number;
            }
            Outcome info = runProcess({BUILDER, "--info", out}, in(work.path()));
            if (std::string(target) == "dos") {
                EXPECT_EQ(codePageLine(info.out), "") << "a DOS image names no code page";
                continue;
            }
            EXPECT_EQ(codePageLine(info.out), page.number == 437 ? "code page: 437"
                                                                  : "code page: " + number + " (on DOS: MODE CON CP SELECT=" +
                                                                        number + ")");
            if (std::string(target) == "web") {
                EXPECT_NE(file.find("\">" + text + "</div>"), std::string::npos) << "the page's lines are the text itself";
            }
        }
        Outcome run = runProcess({work.path() + "/doc.native", "/f"}, in(work.path()));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(readFile(work.path() + "/OUT.TXT"), bytes + "\r\n");

        Outcome chosen = runProcess({BUILDER, "-e", "OUT.TXT", "-o", "auto", "in.txt"}, in(work.path()));
        ASSERT_EQ(chosen.status, 0) << chosen.err;
        const std::string autoNumber = std::to_string(page.autoChooses);
        if (page.autoChooses == 437) {
            EXPECT_EQ(chosen.err, "");
        } else {
            EXPECT_EQ(chosen.err.substr(0, chosen.err.find('(')), "pagepak: in.txt: written in code page " + autoNumber + " ");
            EXPECT_NE(chosen.err.find("): code page 437 has no form for " + std::to_string(lostIn(text, 437)) +
                                      " of the text's characters, " + autoNumber + " for " +
                                      std::to_string(lostIn(text, page.autoChooses)) + "; a DOS PC shows it after MODE CON CP SELECT=" +
                                      autoNumber + "; --codepage 437 keeps code page 437\n"),
                      std::string::npos)
                << chosen.err;
            EXPECT_EQ(std::count(chosen.err.begin(), chosen.err.end(), '\n'), 1) << "one line";
        }
        EXPECT_EQ(codePageLine(runProcess({BUILDER, "--info", "auto"}, in(work.path())).out).substr(0, 14),
                  "code page: " + autoNumber);
    }
}

// A text that stays in code page 437 makes, with auto, the bytes it makes with --codepage
// 437, and no container holds a code page field for it; an unknown code page is a usage
// error that names the list.
TEST(Builder, AutoKeeps437ForTextsThatNeedNoOther) {
    TempDir work;
    // An English manual that names a Polish city and a Polish name once: three characters of
    // code page 852 in far more than 600 letters.
    std::string manual;
    for (int i = 0; i < 20; ++i) manual += "The quick brown fox jumps over the lazy dog.\n";
    manual += "Written by Pawe\xC5\x82 in \xC5\x81\xC3\xB3" "d\xC5\xBA.\n";
    writeFile(work.path() + "/manual.txt", manual);
    for (const std::string& input : {MANUAL, std::string(PAGEPAK_FIXTURES "/typographic.txt"), work.path() + "/manual.txt"}) {
        for (const char* target : {"native", "windows", "web", "dos"}) {
            SCOPED_TRACE(input + " " + target);
            Outcome automatic = runProcess({BUILDER, "-t", target, "-o", "a", input}, in(work.path()));
            Outcome fixed = runProcess({BUILDER, "-t", target, "--codepage", "437", "-o", "b", input}, in(work.path()));
            EXPECT_EQ(automatic.status, 0);
            EXPECT_EQ(automatic.err, fixed.err);
            const std::string bytes = readFile(work.path() + "/a");
            EXPECT_EQ(bytes, readFile(work.path() + "/b"));
            EXPECT_EQ(bytes.find("PAGECPG"), bytes.rfind("PAGECPG")) << "no field beyond the viewer's own word for it";
            EXPECT_EQ(bytes.find("data-code-page"), std::string::npos);
        }
    }
    Outcome unknown = runProcess({BUILDER, "--codepage", "1252", "-o", "c", work.path() + "/manual.txt"}, in(work.path()));
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown code page '1252' (choose auto, 437, 850, 852, 857, 860, 863, 865, 866 or 737)"),
              std::string::npos);
}

// A document in another code page made into one that names none, as documents made before
// the code page was carried: read as code page 437, and the viewer still runs.
TEST(Builder, ALinuxDocumentWithoutItsCodePageSectionIs437) {
    TempDir work;
    writeFile(work.path() + "/in.txt", testing_support::codePageText(PAGEPAK_FIXTURES, 866) + "\n");
    ASSERT_EQ(runProcess({BUILDER, "-e", "OUT.TXT", "-o", "doc", "in.txt"}, in(work.path())).status, 0);
    Outcome strip = runProcess({"/usr/bin/objcopy", "--remove-section", format::CODE_PAGE_SECTION, "doc", "old"}, in(work.path()));
    ASSERT_EQ(strip.status, 0) << strip.err;
    EXPECT_EQ(codePageLine(runProcess({BUILDER, "--info", "old"}, in(work.path())).out), "code page: 437");
    Outcome run = runProcess({work.path() + "/old", "/f"}, in(work.path()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(work.path() + "/OUT.TXT"),
              testing_support::inCodePage(testing_support::codePageText(PAGEPAK_FIXTURES, 866), 866) + "\r\n");
}

// The same input and options make the same bytes and the same messages in every locale.
TEST(Builder, TheOutputDoesNotDependOnTheLocale) {
    TempDir work;
    writeFile(work.path() + "/in.txt",
              "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x80\x94 e\xCC\x81 \xC5\x91 \xC5\x93 \xC3\x9F \xE2\x82\xAC \xE4\xB8\xAD "
              "\xEF\xAC\x81 \xE2\x80\xA2 \xC2\xA0|\n");
    std::vector<std::string> outputs, messages;
    for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8", "LC_ALL=POSIX"}) {
        SCOPED_TRACE(locale);
        Outcome build = runProcess({"/usr/bin/env", locale, "LANG=C.UTF-8", BUILDER, "--codepage", "437", "-o", "doc", "in.txt"},
                                   in(work.path()));
        EXPECT_EQ(build.status, 0);
        messages.push_back(build.err);
        outputs.push_back(readFile(work.path() + "/doc"));
        Outcome run = runProcess({"/usr/bin/env", locale, work.path() + "/doc", "/f"}, in(work.path()));
        EXPECT_EQ(readFile(work.path() + "/IN_F.TXT"), "L\xA2" "dz -- \x82 o oe \xE1 EUR ? fi \xF9 \xFF|\r\n");
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);
    EXPECT_EQ(messages[1], messages[0]);
    EXPECT_EQ(messages[2], messages[0]);
}

// The character tables are the same whenever they are generated from the same files.
TEST(Builder, TheCharacterTablesAreGeneratedAlike) {
    TempDir work;
    std::string again = work.path() + "/unicode_tables.cpp";
    Outcome run = runProcess({PAGEPAK_GENERATOR, again, PAGEPAK_UNICODE_DATA "/UnicodeData.txt",
                              PAGEPAK_UNICODE_DATA "/CompositionExclusions.txt",
                              PAGEPAK_UNICODE_DATA "/DerivedCoreProperties.txt", PAGEPAK_PUNCTUATION});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(again), readFile(PAGEPAK_UNICODE_TABLES));
}

TEST(Builder, HelpAndVersion) {
    Outcome help = runProcess({BUILDER, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: pagepak [OPTIONS] INPUT\n")) << help.out;
    EXPECT_EQ(runProcess({BUILDER, "-h"}).out, help.out);
    // Every line fits a terminal of 80 columns.
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    Outcome version = runProcess({BUILDER, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "pagepak " PAGEPAK_VERSION "\n" PAGEPAK_COPYRIGHT
                           "\nMIT License: free to use, change and pass on; there is NO WARRANTY.\n");
}

#endif  // PAGEPAK_TEST_RUNNER

}  // namespace
