// The DOS viewer under DOSBox: executables made by pagepak --target dos, run by the test
// launcher in one DOSBox session per display adapter, judged by what the launcher captured.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "cases/messages.h"
#include "cases/viewer_cases.h"
#include "targets/dos_executable.h"
#include "dosbox_session.h"
#include "carried/dos_viewer_image.h"
#include "platform/pc/keyboard/keys.h"
#include "support/screen_grid.h"

namespace {

using dosbox::Capture;
using dosbox::Run;
using dosbox::Session;

constexpr uint16_t STANDARD_CURSOR = 0x0607;  // modes other than 7
constexpr uint16_t MONO_CURSOR = 0x0C0D;      // mode 7
// Bit 5 of the start scan line, the high byte, turns the cursor off.
constexpr uint16_t HIDDEN_CURSOR = 0x2000;
// Row in the high byte and column in the low byte, as the BIOS reports the position: 184Eh.
constexpr uint16_t STATUS_CURSOR = 24 << 8 | 78;  // where the status line leaves the cursor
// The bound for one session. The three sessions run one after the other, so the worst case is
// three times this.
constexpr unsigned SESSION_SECONDS = 240;

const std::string ESC(pc::ESC.text()), PGDN(pc::PGDN.text()), END(pc::END.text());
const std::string& PRINTER_QUESTION = messages::PRINTER_READY;
const std::string& USAGE_OUTPUT = messages::USAGE_OUTPUT;
const std::string& STATUS_TEXT = messages::STATUS_LINE;

// ---- documents ----------------------------------------------------------------------

// An executable as pagepak wrote it, and the lines its records hold (read back from it).
struct Document {
    // The DOS name of the program in the session directory. Its stem also names the source text,
    // from which the default export name is made.
    std::string exeName;
    std::string bytes;
    std::vector<std::string> lines;
    std::string exportName;
};

// Runs a program to its end and returns its exit code, with its standard error in errors. execv
// does not search PATH, so the first argument must be a path. 126 means that the error file could
// not be opened, 127 that the program could not be started, and 128 that it did not exit by
// itself.
int runProcess(const std::vector<std::string>& arguments, std::string& errors) {
    testing_support::TempDir scratch;
    std::string errorPath = scratch.path() + "/stderr";
    pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        // execv wants pointers to non-const characters but does not change them. They point into
        // the child's own copy of arguments, which lives until the program is replaced.
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // _exit leaves at once, without flushing the output buffers inherited from the test
        // process or running its exit handlers a second time.
        if (!std::freopen(errorPath.c_str(), "w", stderr)) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Read only after waitpid, when the child has finished writing.
    errors = testing_support::readFile(errorPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Runs pagepak --target dos on text and reads the executable back.
Document build(const std::string& exeName, const std::string& text, std::vector<std::string> options = {}) {
    testing_support::TempDir work;
    // MANUAL.EXE is built from MANUAL.txt. The stem matters: the export test expects MANUAL_F.TXT
    // to be derived from it.
    std::string input = work.path() + "/" + exeName.substr(0, exeName.find('.')) + ".txt";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before pagepak opens it. Binary mode keeps the line ends as given.
    std::ofstream(input, std::ios::binary) << text;
    std::string output = work.path() + "/" + exeName;
    std::vector<std::string> arguments = {PAGEPAK_BUILDER, "--target", "dos", "-o", output};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(input);
    std::string errors;
    // Throws instead of recording a test failure, because nothing after this can work without the
    // executable.
    if (runProcess(arguments, errors) != 0) throw std::runtime_error("pagepak failed on " + exeName + ": " + errors);
    Document document;
    document.exeName = exeName;
    document.bytes = testing_support::readFile(output);
    std::vector<uint8_t> file(document.bytes.begin(), document.bytes.end());
    dos_executable::ReadResult read = dos_executable::readExecutable(file, dos_viewer::image());
    if (!read.ok()) throw std::runtime_error(exeName + " does not read back: " + read.error);
    // A record is a length byte and that many characters, so the next one starts 1 + length
    // further on: \"one\" takes 4 bytes. The loop does not check bounds itself; it relies on
    // readExecutable having accepted the records.
    for (size_t at = 0; at < read.document.records.size(); at += 1 + read.document.records[at])
        document.lines.emplace_back(read.document.records.begin() + static_cast<long>(at) + 1,
                                    read.document.records.begin() + static_cast<long>(at) + 1 + read.document.records[at]);
    document.exportName = read.document.exportFileName;
    return document;
}

// Lines shorter than width are filled with dots and longer ones are left whole. Width 0 means no
// filling.
std::string numberedText(unsigned count, size_t width = 0) {
    std::string text;
    for (unsigned i = 1; i <= count; ++i) {
        std::string line = "Line " + std::to_string(i);
        if (line.size() < width) line.resize(width, '.');
        text += line + "\n";
    }
    return text;
}

// The document's lines as DOS writes them to a file or the printer.
std::string exported(const Document& document) {
    // The last line gets its CR LF too, so a document of n lines ends in a line break.
    std::string bytes;
    for (const std::string& line : document.lines) bytes += line + "\r\n";
    return bytes;
}

// ---- what the screen should hold ----------------------------------------------------------

// The shared screen helpers, on a capture's text memory bytes.
using testing_support::printable;
// Turns the captured bytes into cells first, so these tests read a screen with the same helpers as
// the tests on the model PC.
std::string rowText(const std::vector<uint8_t>& memory, unsigned row) {
    return testing_support::rowText(testing_support::cellsFromBytes(memory), row);
}
std::string rowAttributes(const std::vector<uint8_t>& memory, unsigned row, unsigned from = 0, unsigned to = 79) {
    return testing_support::rowAttributes(testing_support::cellsFromBytes(memory), row, from, to);
}

// Compares the page area with the page of document that starts at top: each line's text,
// NUL cells behind it and below the last line, every cell in attribute. Returns the first
// difference, or "" when the page is right.
std::string pageDifference(const std::vector<uint8_t>& screen, const Document& document, int top, uint8_t attribute) {
    // Two hex digits and the terminating NUL, in the form rowAttributes gives for a row of one
    // single attribute. A row with mixed attributes therefore fails the comparison as well.
    char wanted[4];
    std::snprintf(wanted, sizeof wanted, "%02X", attribute);
    for (unsigned row = 0; row < 24; ++row) {
        // top must not be negative: the cast would turn it into a huge index and every row would
        // be expected empty.
        size_t line = static_cast<size_t>(top) + row;
        std::string expected = line < document.lines.size() ? document.lines[line] : "";
        // The viewer leaves NUL cells, not blanks, behind a line and below the document, so the
        // expected row is filled with NULs to 80.
        expected.resize(80, '\0');
        std::string actual = rowText(screen, row);
        if (actual != expected)
            return "row " + std::to_string(row) + " shows \"" + printable(actual) + "\", expected \"" + printable(expected) + "\"";
        if (rowAttributes(screen, row) != wanted)
            return "row " + std::to_string(row) + " has attributes " + rowAttributes(screen, row) + ", expected " + wanted;
    }
    return "";
}

// The status line in columns 0 to 78 of row 24, in attribute.
std::string statusDifference(const std::vector<uint8_t>& screen, uint8_t attribute) {
    // Column 79 is not part of the status line and is checked separately, since it differs by
    // adapter.
    std::string actual = rowText(screen, 24).substr(0, 79);
    if (actual != STATUS_TEXT) return "row 24 shows \"" + printable(actual) + "\"";
    char wanted[4];
    std::snprintf(wanted, sizeof wanted, "%02X", attribute);
    if (rowAttributes(screen, 24, 0, 78) != wanted) return "row 24 has attributes " + rowAttributes(screen, 24, 0, 78);
    return "";
}

// How many of the 8192 cells of memory differ from cell; and the first one that does.
std::string cellsOtherThan(const std::vector<uint8_t>& memory, uint16_t cell) {
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < memory.size() / 2; ++i) {
        uint16_t value = static_cast<uint16_t>(memory[2 * i] | memory[2 * i + 1] << 8);
        // The count goes up only when the cell differs, and the old count of 0 marks the first
        // difference. Swapping the two conditions would count every cell.
        if (value != cell && differing++ == 0) first = i;
    }
    if (differing == 0) return "";
    char text[96];
    std::snprintf(text, sizeof text, "%zu cells differ, the first at cell %zu: %04X", differing, first,
                  static_cast<unsigned>(memory[2 * first] | memory[2 * first + 1] << 8));
    return text;
}

// ---- the sessions ---------------------------------------------------------------------

// Every run of every session, made and run once for all the tests below.
class DosboxRuns : public ::testing::Environment {
public:
    // A run whose page is compared after all sessions have finished. The number is valid only in
    // the session that returned it, and the session is not stored here.
    struct Case {
        // For retraceCases the start of the name also selects the session, so a CGA or Hercules
        // case must begin with that word.
        std::string name;
        size_t run;
        // Points into documents_. A std::map does not move its elements, so the pointer stays
        // valid as long as the document is not removed.
        const Document* document;
        int expectedTop;
    };

    // Works in a fixed order: build the documents, put them into each session, queue the runs,
    // then start DOSBox once per session. The tests only read captures, so a new run must be
    // queued here, before runAll, and its number kept in a member.
    void SetUp() override {
        documents_["MANUAL"] = build("MANUAL.EXE", testing_support::readFile(PAGEPAK_FIXTURES "/manual203.txt"));
        for (unsigned count : {1u, 10u, 24u, 25u, 203u})
            documents_["L" + std::to_string(count)] = build("L" + std::to_string(count) + ".EXE", numberedText(count));
        // This document has its own attribute and its own export name, to show that both are taken
        // from the document and not from defaults.
        documents_["TEN"] = build("TEN.EXE", numberedText(10), {"-a", "2E", "-e", "TEN.LST"});
        // The export name is the name of the directory made further down, which is what makes the
        // create fail.
        documents_["BLOCKED"] = build("BLOCKED.EXE", numberedText(3), {"-e", "TAKEN"});
        documents_["NOTES"] = build("NOTES.EXE", AUTHORS_SOURCE);
        // As large as the segment takes: as many lines of 80 characters as fit beside the viewer.
        fullLines = static_cast<unsigned>((dos_executable::MAX_IMAGE_SIZE - dos_viewer::image().size()) / 81);
        // Each line takes 81 bytes, 80 characters and the length byte. The division rounds down,
        // so the document fits and less than one more line of room is left.
        documents_["FULL"] = build("FULL.EXE", numberedText(fullLines, 80));

        vga = std::make_unique<Session>("svga_s3");
        cga = std::make_unique<Session>("cga");
        hercules = std::make_unique<Session>("hercules");
        // All three sessions get all the documents, so a run can be moved to another adapter
        // without copying files.
        for (Session* session : {vga.get(), cga.get(), hercules.get()})
            for (const auto& [name, document] : documents_) session->addFile(document.exeName, document.bytes);

        for (Session* session : {vga.get(), cga.get(), hercules.get()}) {
            Run first;
            first.program = "MANUAL.EXE";
            first.keys = ESC;
            // The first key read is the Esc itself, so the snapshot shows the untouched first
            // page, while the final text memory of the same run shows the state after the exit.
            first.snapshotAt = 1;
            firstPage[session] = session->add(first);
        }
        // The table cases: the keys, then Esc to leave (twice, in case a case ends inside
        // the page prompt); the snapshot is taken when the first closing Esc is read.
        std::vector<viewer_cases::ViewerCase> table(std::begin(viewer_cases::navigationCases),
                                                    std::end(viewer_cases::navigationCases));
        table.insert(table.end(), std::begin(viewer_cases::pageEntryCases), std::end(viewer_cases::pageEntryCases));
        for (const viewer_cases::ViewerCase& c : table) {
            Run run;
            run.program = "L" + std::to_string(c.lines) + ".EXE";
            run.keys = std::string(c.keys) + ESC + ESC;
            // snapshotAt counts reads from 1 and each byte of a key is one read. One extended key
            // takes reads 1 and 2, so the closing Esc is read 3; with no keys at all it is read 1.
            run.snapshotAt = static_cast<uint16_t>(c.keys.size() + 1);
            tableCases.push_back({c.name, vga->add(run), &documents_["L" + std::to_string(c.lines)], c.expectedTop});
        }
        // Snow-safe mode on each adapter, and a different colour attribute on the VGA.
        retraceCases.push_back({"VGA, /c, PgDn", vga->add(viewerRun("MANUAL.EXE", "/c", PGDN, 3)), &documents_["MANUAL"], 24});
        // Text after /c must neither start the export nor bring up the usage message: the first
        // page is expected as usual.
        retraceCases.push_back({"VGA, /c and more text", vga->add(viewerRun("MANUAL.EXE", "/cx /f", "", 1)),
                                &documents_["MANUAL"], 0});
        retraceCases.push_back({"CGA, /c, PgDn PgDn", cga->add(viewerRun("MANUAL.EXE", "/c", PGDN + PGDN, 5)),
                                &documents_["MANUAL"], 48});
        retraceCases.push_back({"Hercules, /c, PgDn", hercules->add(viewerRun("L203.EXE", "/c", PGDN, 3)),
                                &documents_["L203"], 24});
        // PgDn and End take two bytes each, so the closing Esc is the fifth read.
        monoNavigation = hercules->add(viewerRun("L203.EXE", "", PGDN + END, 5));
        fullSegment = vga->add(viewerRun("FULL.EXE", "", END, 3));
        otherAttribute = vga->add(viewerRun("TEN.EXE", "", "", 1));

        Run exportRun;
        exportRun.program = "MANUAL.EXE";
        exportRun.tail = "/f";
        // The export needs no key. The Esc lets a program that opened the viewer by mistake leave,
        // so the session still finishes.
        exportRun.keys = ESC;
        exportRun.captureOutput = true;
        exportManual = vga->add(exportRun);
        // The same Run is changed step by step, so the keys and the output capture set above stay
        // in force for the export runs below.
        exportRun.program = "TEN.EXE";
        exportRun.tail = "/f TYPED.TXT";
        exportTyped = vga->add(exportRun);
        // A directory of the export file's name: DOS refuses to create the file.
        vga->addDirectory("TAKEN");
        exportRun.program = "BLOCKED.EXE";
        exportRun.tail = "/f";
        exportRefused = vga->add(exportRun);
        // The author's source beside the document, as in the folder where it was made.
        vga->addFile("notes.txt", AUTHORS_SOURCE);
        // The tail is still /f from the refused export.
        exportRun.program = "NOTES.EXE";
        exportBesideSource = vga->add(exportRun);

        // Both cases of y print; n and a bare Enter do not. The answer is the entire input, so the
        // program must ask for no further key.
        for (const char* answer : {"y", "Y", "n", "\r"}) {
            Run print;
            print.program = "MANUAL.EXE";
            print.tail = "/h";
            print.keys = answer;
            print.capturePrinter = true;
            print.captureOutput = true;
            printRuns.push_back({answer, vga->add(print)});
        }
        // Near misses of the valid tails: capitals, a slash alone, an unknown letter, no slash,
        // and a second blank before /c. Run.tail leaves out the first blank, so the blank in \"
        // /c\" is an extra one.
        for (const char* tail : {"/x", "/F", "/H", "/C", "/p", "/", " /c", "abc"}) {
            Run usage;
            usage.program = "MANUAL.EXE";
            usage.tail = tail;
            usage.keys = ESC;
            usage.captureOutput = true;
            usageRuns.push_back({tail, vga->add(usage)});
        }

        // A session that fails does not keep the others from running. The reasons are collected
        // and reported by captured() in each test that needs a run.
        for (Session* session : {vga.get(), cga.get(), hercules.get()})
            if (!session->runAll(SESSION_SECONDS)) problems += session->problem() + "\n";
    }

    // Builds a run that ends in two Esc keys. The caller passes the number of the read to copy the
    // screen at, normally the bytes in keys plus 1: PgDn is two bytes, so 3.
    static Run viewerRun(const std::string& program, const std::string& tail, const std::string& keys, uint16_t snapshotAt) {
        Run run;
        run.program = program;
        run.tail = tail;
        run.keys = keys + ESC + ESC;
        run.snapshotAt = snapshotAt;
        return run;
    }

    // at() throws on an unknown name, where operator[] would quietly add an empty document.
    const Document& document(const std::string& name) { return documents_.at(name); }

    std::unique_ptr<Session> vga, cga, hercules;
    std::map<const Session*, size_t> firstPage;
    std::vector<Case> tableCases, retraceCases;
    // Kept because the test of the full segment needs it to work out the top line after End.
    unsigned fullLines = 0;
    size_t monoNavigation = 0, fullSegment = 0, otherAttribute = 0, exportManual = 0, exportTyped = 0, exportRefused = 0;
    size_t exportBesideSource = 0;
    // The accented letter is the two bytes C3 A9 here and the single byte 82 in the export, so a
    // source that was overwritten can be told from one left alone.
    static constexpr char AUTHORS_SOURCE[] = "Caf\xC3\xA9\r\n";  // UTF-8, which the export is not
    std::vector<std::pair<std::string, size_t>> printRuns, usageRuns;
    // Empty when all three sessions finished; otherwise one line for each that did not.
    std::string problems;

private:
    std::map<std::string, Document> documents_;
};

// Set in main before the tests start. GoogleTest takes ownership of the environment when it is
// registered, so nothing here may delete it.
DosboxRuns* runs = nullptr;

// The capture of a run, with a test failure when the launcher left none or the program
// did not start or did not end normally with this return code (0 unless a write failed).
Capture captured(const Session& session, size_t run, uint8_t returnCode = 0) {
    // Checked first, so that a DOSBox failure shows its reason next to the missing captures it
    // causes.
    EXPECT_EQ(runs->problems, "");
    Capture capture = session.capture(run);
    EXPECT_TRUE(capture.present) << session.machine() << " run " << run << " left no capture";
    // These are EXPECTs, which do not stop the caller. Callers must test present themselves before
    // they look at the screens, which are empty without a capture.
    if (!capture.present) return capture;
    EXPECT_EQ(capture.header.execError, 0) << "DOS could not start the program";
    // Comparing the whole word checks both halves: 1 means that the program ended normally with
    // return code 1, while any other way of ending sets AH and fails.
    EXPECT_EQ(capture.header.childReturn, returnCode) << "AH: how it ended (0: normally), AL: its return code";
    return capture;
}

// ---- the tests ------------------------------------------------------------------------

struct AdapterCase {
    const char* name;
    bool colour;
    // The shape the reset must restore; it differs because mode 7 has taller character cells.
    uint16_t exitCursor;
    uint8_t mode;
};

const AdapterCase ADAPTERS[] = {
    {"VGA", true, STANDARD_CURSOR, 3},
    {"CGA", true, STANDARD_CURSOR, 3},
    {"Hercules", false, MONO_CURSOR, 7},
};

// Looks the session up at run time, because ADAPTERS is initialized before the sessions exist. Any
// name other than VGA or CGA gives Hercules.
Session& sessionOf(const AdapterCase& adapter) {
    if (std::string(adapter.name) == "VGA") return *runs->vga;
    if (std::string(adapter.name) == "CGA") return *runs->cga;
    return *runs->hercules;
}

TEST(DosFirstPage, ShowsTheFirstPageAndTheStatusLineOnEachAdapter) {
    for (const AdapterCase& adapter : ADAPTERS) {
        SCOPED_TRACE(adapter.name);
        Session& session = sessionOf(adapter);
        Capture capture = captured(session, runs->firstPage.at(&session));
        if (!capture.present) continue;
        // Each adapter shows its page in its own text memory, so the other snapshot would say
        // nothing about it.
        const auto& screen = adapter.colour ? capture.colourSnapshot : capture.monoSnapshot;
        const uint8_t attribute = adapter.colour ? 0x1F : 0x07;
        EXPECT_EQ(capture.header.snapshotTakenAt, 1);
        EXPECT_EQ(pageDifference(screen, runs->document("MANUAL"), 0, attribute), "");
        EXPECT_EQ(statusDifference(screen, adapter.colour ? 0x71 : 0x70), "");
        // Column 79 of the status row: blanked by the reset on colour; on monochrome the
        // row is never cleared, so it keeps what the screen held before.
        EXPECT_EQ(Capture::cell(screen, 24, 79), adapter.colour ? 0x1F20 : capture::BEFORE_CELL);
        EXPECT_EQ(capture.header.snapshotCursorShape, HIDDEN_CURSOR);
        EXPECT_EQ(capture.header.snapshotCursorPosition, STATUS_CURSOR);
        // The border is compared on the VGA session alone; the other two are not judged by it.
        if (&session == runs->vga.get()) {
            EXPECT_EQ(capture.header.snapshotBorder, 0x01) << "the border takes the background";
        }
    }
}

TEST(DosFirstPage, AnotherColourAttributeColoursPageStatusAndBorder) {
    Capture capture = captured(*runs->vga, runs->otherAttribute);
    if (!capture.present) return;
    EXPECT_EQ(pageDifference(capture.colourSnapshot, runs->document("TEN"), 0, 0x2E), "");
    EXPECT_EQ(statusDifference(capture.colourSnapshot, 0x62), "") << "2Eh with its nibbles swapped is E2h, less bit 7";
    // The high nibble of 2Eh, the background colour.
    EXPECT_EQ(capture.header.snapshotBorder, 0x02);
}

TEST(DosExit, EscLeavesABlankScreenAndTheStandardCursor) {
    for (const AdapterCase& adapter : ADAPTERS) {
        SCOPED_TRACE(adapter.name);
        Session& session = sessionOf(adapter);
        Capture capture = captured(session, runs->firstPage.at(&session));
        if (!capture.present) continue;
        // Uses the full 16 KB left after the program ended, not the snapshot, from the same run as
        // the first-page test.
        EXPECT_EQ(cellsOtherThan(adapter.colour ? capture.colourText : capture.monoText, 0x0720), "")
            << "all 8192 cells of the reset area are blanks in 07h";
        EXPECT_EQ(capture.header.cursorShape, adapter.exitCursor);
        EXPECT_EQ(capture.header.cursorPosition, STATUS_CURSOR);
        EXPECT_EQ(capture.header.videoMode, adapter.mode);
        if (&session == runs->vga.get()) {
            EXPECT_EQ(capture.header.vgaBorder, 0x00) << "a black border";
        }
    }
}

TEST(DosNavigation, KeyScriptsLeaveTheExpectedPage) {
    for (const DosboxRuns::Case& c : runs->tableCases) {
        SCOPED_TRACE(c.name);
        Capture capture = captured(*runs->vga, c.run);
        if (!capture.present) continue;
        // 0 means that no snapshot was taken, so the comparisons below would not be looking at a
        // real page.
        EXPECT_NE(capture.header.snapshotTakenAt, 0) << "the viewer left before the closing Esc was read";
        EXPECT_EQ(pageDifference(capture.colourSnapshot, *c.document, c.expectedTop, 0x1F), "");
        EXPECT_EQ(statusDifference(capture.colourSnapshot, 0x71), "");
        EXPECT_EQ(capture.header.snapshotCursorShape, HIDDEN_CURSOR);
        EXPECT_EQ(capture.header.snapshotCursorPosition, STATUS_CURSOR);
        EXPECT_EQ(cellsOtherThan(capture.colourText, 0x0720), "") << "the Esc exit state";
    }
}

TEST(DosNavigation, MonochromePagesUseAttribute07) {
    Capture capture = captured(*runs->hercules, runs->monoNavigation);
    if (!capture.present) return;
    // End puts the last line on the bottom row: 203 - 24 = 179, wherever PgDn had moved to before.
    EXPECT_EQ(pageDifference(capture.monoSnapshot, runs->document("L203"), 179, 0x07), "") << "PgDn then End";
    EXPECT_EQ(statusDifference(capture.monoSnapshot, 0x70), "");
}

TEST(DosNavigation, TheLastPageOfADocumentThatFillsTheSegment) {
    const Document& full = runs->document("FULL");
    // Without the MZ header the file is the image alone. Within 81 bytes of the limit, no further
    // 80-character line with its length byte would fit.
    EXPECT_GT(full.bytes.size() - dos_executable::MZ_HEADER_SIZE, dos_executable::MAX_IMAGE_SIZE - 81)
        << "less than one line of room is left";
    Capture capture = captured(*runs->vga, runs->fullSegment);
    if (!capture.present) return;
    EXPECT_EQ(pageDifference(capture.colourSnapshot, full, static_cast<int>(runs->fullLines) - 24, 0x1F), "")
        << "End on " << runs->fullLines << " lines";
}

TEST(DosSnowSafe, SlashCShowsThePagesOnEachAdapter) {
    for (const DosboxRuns::Case& c : runs->retraceCases) {
        SCOPED_TRACE(c.name);
        // The session comes from the start of the case name; a name that begins with neither word
        // is looked up in the VGA session.
        Session& session = c.name.rfind("CGA", 0) == 0 ? *runs->cga
                           : c.name.rfind("Hercules", 0) == 0 ? *runs->hercules
                                                              : *runs->vga;
        bool colour = &session != runs->hercules.get();
        Capture capture = captured(session, c.run);
        if (!capture.present) continue;
        EXPECT_EQ(pageDifference(colour ? capture.colourSnapshot : capture.monoSnapshot, *c.document, c.expectedTop,
                                 colour ? 0x1F : 0x07),
                  "");
    }
}

TEST(DosExport, SlashFWritesTheDocumentByteForByte) {
    Capture capture = captured(*runs->vga, runs->exportManual);
    if (!capture.present) return;
    const Document& manual = runs->document("MANUAL");
    std::string file = runs->vga->file(manual.exportName);
    EXPECT_EQ(manual.exportName, "MANUAL_F.TXT");  // made from MANUAL.txt, whose name it must not take
    // The sizes are compared first and the contents through EXPECT_TRUE, so a failure prints two
    // numbers and a sentence instead of two whole documents.
    EXPECT_EQ(file.size(), exported(manual).size());
    EXPECT_TRUE(file == exported(manual)) << "the export differs from the records, each with CR LF";
    EXPECT_EQ(capture.output, "") << "nothing on standard output";
    // The launcher's own filling must still be in all 8192 cells, so even a clear followed by a
    // redraw would be noticed.
    EXPECT_EQ(cellsOtherThan(capture.colourText, capture::BEFORE_CELL), "") << "the screen is not touched";
    EXPECT_EQ(capture.header.cursorShape, STANDARD_CURSOR) << "the cursor shape is restored";
}

// DOSBox, like DOS on a Windows folder, finds a name in any case among the folder's files:
// an export named like the document's source (NOTES.TXT for notes.txt) would replace it.
TEST(DosExport, TheSourceBesideTheDocumentIsLeftAlone) {
    Capture capture = captured(*runs->vga, runs->exportBesideSource);
    if (!capture.present) return;
    EXPECT_EQ(runs->document("NOTES").exportName, "NOTES_F.TXT");
    EXPECT_EQ(runs->vga->file("notes.txt"), DosboxRuns::AUTHORS_SOURCE);
    // The letter that takes two bytes in the source is the single code page byte 82h in the
    // export.
    EXPECT_EQ(runs->vga->file("NOTES_F.TXT"), "Caf\x82\r\n");
}

TEST(DosExport, ATypedNameIsIgnored) {
    Capture capture = captured(*runs->vga, runs->exportTyped);
    if (!capture.present) return;
    EXPECT_EQ(runs->vga->file("TEN.LST"), exported(runs->document("TEN")));
    // file() returns an empty string when there is no such file, so this expects that the typed
    // name was not used.
    EXPECT_EQ(runs->vga->file("TYPED.TXT"), "");
}

TEST(DosExport, AFailedCreateIsReportedAsAWriteError) {
    // The one run that must end with return code 1 instead of 0.
    Capture capture = captured(*runs->vga, runs->exportRefused, 1);
    if (!capture.present) return;
    EXPECT_EQ(capture.output, messages::WRITE_ERROR);
    EXPECT_EQ(cellsOtherThan(capture.colourText, capture::BEFORE_CELL), "") << "the screen is not touched";
    EXPECT_EQ(capture.header.cursorShape, STANDARD_CURSOR);
}

TEST(DosPrint, SlashHPrintsToHandle4AfterY) {
    for (const auto& [answer, run] : runs->printRuns) {
        SCOPED_TRACE("answer " + printable(answer));
        Capture capture = captured(*runs->vga, run);
        if (!capture.present) continue;
        bool yes = answer == "y" || answer == "Y";
        // The question is asked whatever the answer, and nothing else may reach standard output.
        EXPECT_EQ(capture.output, PRINTER_QUESTION);
        // After any other answer the printer must have received nothing at all, not even part of
        // the document.
        EXPECT_TRUE(capture.printer == (yes ? exported(runs->document("MANUAL")) : ""))
            << capture.printer.size() << " bytes reached the printer";
        EXPECT_EQ(cellsOtherThan(capture.colourText, capture::BEFORE_CELL), "") << "the screen is not touched";
    }
}

TEST(DosUsage, AnyOtherTailPrintsTheUsageMessage) {
    for (const auto& [tail, run] : runs->usageRuns) {
        SCOPED_TRACE("tail \" " + tail + "\"");
        Capture capture = captured(*runs->vga, run);
        if (!capture.present) continue;
        // Both sides go through printable, so a failure shows control bytes in readable form.
        EXPECT_EQ(printable(capture.output), printable(USAGE_OUTPUT));
        EXPECT_EQ(cellsOtherThan(capture.colourText, capture::BEFORE_CELL), "") << "the screen is not touched";
        EXPECT_EQ(capture.header.cursorShape, STANDARD_CURSOR);
        // An Esc was waiting on standard input, so 0 reads shows that the program left without
        // asking for a key.
        EXPECT_EQ(capture.header.keyReads, 0);
    }
}

// The stack reserve the builder leaves is sized from the viewer's own use: every run must
// stay within it.
TEST(DosStack, EveryRunStaysWithinTheMeasuredStack) {
    unsigned deepest = 0;
    for (Session* session : {runs->vga.get(), runs->cga.get(), runs->hercules.get()})
        for (size_t run = 0; run < session->runCount(); ++run) {
            Capture capture = session->capture(run);
            if (!capture.present) continue;  // reported by the tests of that run
            SCOPED_TRACE(session->machine() + " run " + std::to_string(run));
            // A depth of 0 would pass the upper limit below without proving anything, so it counts
            // as a broken measurement.
            EXPECT_GT(capture.header.stackDepth, 0) << "the stack measurement saw nothing";
            // The measured depth is held against the viewer's allowance and not against
            // STACK_RESERVE, which is only printed.
            EXPECT_LE(capture.header.stackDepth, dos_executable::VIEWER_STACK);
            deepest = std::max<unsigned>(deepest, capture.header.stackDepth);
        }
    std::printf("deepest stack of any run: %u bytes (viewer allowance %zu, reserve %zu)\n", deepest,
                dos_executable::VIEWER_STACK, dos_executable::STACK_RESERVE);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!dosbox::installed()) {
        std::printf("dosbox is not installed: the DOS tests are skipped (Debian package dosbox)\n");
        // 77 is the exit code that test drivers such as Automake's take as skipped, so a machine
        // without DOSBox reports neither a pass nor a failure.
        return 77;
    }
    // Only creates the object. The documents are built and the sessions run in SetUp, which
    // RUN_ALL_TESTS calls before the first test.
    runs = new DosboxRuns;
    ::testing::AddGlobalTestEnvironment(runs);
    return RUN_ALL_TESTS();
}
