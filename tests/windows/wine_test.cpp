// The Windows viewer under Wine: documents written by pagepak --target windows, shown in a
// tmux pane and judged cell by cell against the model PC given the same keys; export,
// printing, the usage message and damaged files with standard input and output redirected.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "cases/messages.h"
#include "cases/viewer_cases.h"
#include "format/container.h"
#include "support/code_page_texts.h"
#include "support/document_builder.h"
#include "platform/pc/keyboard/keys.h"
#include "support/escaped_bytes.h"
#include "tests/windows/wine_session.h"

namespace viewer_cases {
// How a case is named in gtest's messages.
void PrintTo(const ViewerCase& c, std::ostream* out) {
    *out << c.name << " (" << c.lines << " lines; keys \"" << testing_support::escapedBytes(c.keys) << "\")";
}
}  // namespace viewer_cases

namespace {

using terminal_tests::PaneGrid;
using terminal_tests::TempDir;
using wine_tests::Document;
using wine_tests::ModelScreen;
using wine_tests::PaneRun;

// Wine's exit status for a program that ended with STATUS_CONTROL_C_EXIT (C000013Ah): the
// low byte of the Windows exit code.
constexpr int INTERRUPTED_STATUS = 0x3A;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Waits until the pane agrees with the screen; the last difference when it never does.
std::string waitForScreen(PaneRun& run, const ModelScreen& screen, unsigned rows = 25, unsigned columns = 80) {
    std::string difference;
    for (auto deadline = std::chrono::steady_clock::now() + terminal_tests::PROGRAM_DEADLINE;;) {
        difference = wine_tests::paneDifference(PaneGrid(run.tmux->capture(true)), screen, rows, columns);
        if (difference.empty() || std::chrono::steady_clock::now() > deadline) return difference;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool waitForText(PaneRun& run, const std::string& text) {
    return run.tmux->waitFor([&](const std::string& screen) { return contains(screen, text); },
                             static_cast<int>(terminal_tests::PROGRAM_DEADLINE.count()));
}

// Waits until the viewer has the console: the text on the pane (its status row unless the
// window is too small for it) and the terminal in the mode Wine's console reads keys in.
// Wine draws the first screen before it sets that mode; a key sent in between is echoed
// by the terminal as ^[[6~ and never reaches the viewer.
::testing::AssertionResult waitForViewer(PaneRun& run, const std::string& text = "Esc:Exit") {
    if (!waitForText(run, text)) {
        std::string status = run.dir.read("status");
        return ::testing::AssertionFailure() << "no \"" << text << "\""
                                             << (status.empty() ? "" : ", and Wine ended with status " + status) << ":\n"
                                             << run.tmux->capture();
    }
    if (!run.waitForProgramMode())
        return ::testing::AssertionFailure() << "the terminal never left the shell's mode:\n" << run.tmux->capture();
    return ::testing::AssertionSuccess();
}

// Waits until the cursor is shown or hidden as wanted; whether it is at the end.
bool waitForCursor(PaneRun& run, bool visible) {
    for (auto deadline = std::chrono::steady_clock::now() + terminal_tests::PROGRAM_DEADLINE;;) {
        if (run.tmux->cursor().visible == visible) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Types the keys one by one, each once the pane shows what the keys before it led to
// (Wine's console must read an Esc apart from the key after it); the first difference
// from the model's screen, or "".
std::string typeAndFollow(PaneRun& run, const std::vector<std::string>& lines, std::string_view before,
                          std::string_view keys) {
    std::string typed(before);
    for (const std::string& key : wine_tests::splitDosKeys(keys)) {
        run.typeDosKeys(key);
        typed += key;
        std::string difference = waitForScreen(run, wine_tests::modelScreen(lines, typed));
        if (!difference.empty())
            return "after \"" + testing_support::escapedBytes(typed) + "\": " + difference + "\n" + run.tmux->capture();
    }
    return "";
}

class Wine : public ::testing::Test {
protected:
    void SetUp() override {
        if (wine_tests::wine().empty()) GTEST_SKIP() << "no Wine: install wine64 (scripts/setup does)";
    }
};

// ---- the shared key scripts ------------------------------------------------------------

class WineKeyScript : public ::testing::TestWithParam<viewer_cases::ViewerCase> {
protected:
    void SetUp() override {
        if (wine_tests::wine().empty()) GTEST_SKIP() << "no Wine: install wine64 (scripts/setup does)";
    }
};

// Each case as a person would type it; the pane must show what the model PC shows when the
// viewer asks for the key after the script (the closing Esc): every row, every colour.
TEST_P(WineKeyScript, LeavesTheScreenTheModelPcShows) {
    const viewer_cases::ViewerCase& c = GetParam();
    SCOPED_TRACE(std::string(c.name) + " (keys \"" + testing_support::escapedBytes(c.keys) + "\")");
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "L" + std::to_string(c.lines), wine_tests::numberedLines(c.lines));
    ModelScreen expected = wine_tests::modelScreen(document.lines, c.keys);
    PaneRun run(document.path);
    ASSERT_TRUE(waitForViewer(run));
    ASSERT_EQ(typeAndFollow(run, document.lines, "", c.keys), "");
    std::string difference = waitForScreen(run, expected);
    EXPECT_EQ(difference, "") << run.tmux->capture();
    waitForCursor(run, expected.cursorVisible);
    terminal_tests::Cursor cursor = run.tmux->cursor();
    EXPECT_EQ(cursor.visible, expected.cursorVisible);
    // A screen that agrees before the last keys are read must not pass for one that agrees
    // after: a digit (which opens the page prompt, or adds to an open one) changes the
    // screen, and the pane shows the model's screen for it only once the viewer has read
    // every key before it.
    std::string marked = std::string(c.keys) + "0";
    ModelScreen markedScreen = wine_tests::modelScreen(document.lines, marked);
    ASSERT_NE(markedScreen.cells, expected.cells) << "the digit must change the screen";
    EXPECT_EQ(typeAndFollow(run, document.lines, c.keys, "0"), "");
    // Esc leaves the prompt, and Esc again the viewer.
    EXPECT_EQ(typeAndFollow(run, document.lines, marked, pc::ESC.text()), "");
    run.keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
}

std::string caseName(const ::testing::TestParamInfo<viewer_cases::ViewerCase>& info) {
    std::string name = "case" + std::to_string(info.index) + "_";
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        else if (name.back() != '_') name += '_';
    while (name.back() == '_') name.pop_back();
    return name;
}

INSTANTIATE_TEST_SUITE_P(Navigation, WineKeyScript, ::testing::ValuesIn(viewer_cases::navigationCases), caseName);
INSTANTIATE_TEST_SUITE_P(PageEntry, WineKeyScript, ::testing::ValuesIn(viewer_cases::pageEntryCases), caseName);

// ---- the screen ------------------------------------------------------------------------

TEST_F(Wine, EachColourAttributeShowsAsThePcShowsIt) {
    // 1Fh bright white on blue; a bright background (bit 7, shown as intensity as on a PC
    // with blinking off); black on light grey; 07h, which Wine's console leaves to the
    // terminal's default colours (-1).
    struct Case {
        const char* attribute;
        int foreground, background;
    };
    const Case cases[] = {{"1F", 15, 4}, {"CE", 11, 9}, {"70", 0, 7}, {"07", -1, -1}};
    const std::vector<std::string>& manual = testing_support::manualLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("attribute ") + c.attribute);
        TempDir documents;
        Document document = wine_tests::makeDocument(documents, "MANUAL", manual, {"-a", c.attribute});
        model::ScriptedPc pc;
        testing_support::loadDocument(pc, testing_support::makeImage(manual, static_cast<uint8_t>(std::stoi(c.attribute, nullptr, 16))));
        testing_support::runUntilNextKey(pc, "");
        ModelScreen expected;
        expected.cells.assign(pc.activeMemory(), pc.activeMemory() + 2000);
        PaneRun run(document.path);
        ASSERT_TRUE(waitForViewer(run));
        EXPECT_EQ(waitForScreen(run, expected), "");
        // The mapping itself, on a page cell: the terminal colours written out.
        PaneGrid grid(run.tmux->capture(true));
        EXPECT_EQ(grid.at(1, 2).foreground, c.foreground);
        EXPECT_EQ(grid.at(1, 2).background, c.background);
        EXPECT_FALSE(run.tmux->cursor().visible);
        run.keys({"Escape"});
        EXPECT_EQ(run.waitForStatus(), 0);
    }
}

TEST_F(Wine, ALargerWindowShowsTheScreenTopLeftInItsBorderColour) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines());
    PaneRun run(document.path, "", 100, 30);
    ASSERT_TRUE(waitForViewer(run));
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, "")), "");
    PaneGrid grid(run.tmux->capture(true));
    // Right of the screen and below it: blanks in the border colour, 1Fh's blue.
    for (auto [row, column] : {std::pair{0u, 90u}, {24u, 99u}, {27u, 10u}}) {
        terminal_tests::PaneCell cell = column < grid.columns(row) ? grid.at(row, column) : grid.trailing(row);
        EXPECT_EQ(cell.background, wine_tests::terminalColour(1)) << "row " << row << ", column " << column;
    }
    run.typeDosKeys(pc::PGDN.text());
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, pc::PGDN.text())), "");
}

// The bytes the pane's program writes to the terminal from now on, as tmux records them.
class PaneRecording {
public:
    PaneRecording(PaneRun& run, const TempDir& dir) : path_(dir.file("pane-output")) {
        started_ = run.tmux->tmux({"pipe-pane", "-O", "cat > '" + path_ + "'"}).status == 0;
        for (auto deadline = std::chrono::steady_clock::now() + terminal_tests::PROGRAM_DEADLINE;
             started_ && !size() && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        started_ = started_ && size();
    }
    bool started() const { return started_; }
    std::optional<uintmax_t> size() const {
        std::error_code error;
        auto bytes = std::filesystem::file_size(path_, error);
        return error ? std::optional<uintmax_t>() : std::optional<uintmax_t>(bytes);
    }
    // Waits until nothing has been written for quietMs; false when that never happens.
    bool waitUntilQuiet(int quietMs) const {
        auto deadline = std::chrono::steady_clock::now() + terminal_tests::PROGRAM_DEADLINE;
        auto last = size();
        auto since = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (size() != last) {
                last = size();
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(quietMs)) {
                return true;
            }
        }
        return false;
    }

private:
    std::string path_;
    bool started_ = false;
};

// A viewer waiting for a key writes nothing: the pane's output, recorded from after the
// first screen, stays empty through several of the viewer's looks at the window's size,
// and the next key's page does reach the recording.
TEST_F(Wine, AnIdleViewerWritesNothing) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "L100", wine_tests::numberedLines(100));
    PaneRun run(document.path);
    ASSERT_TRUE(waitForViewer(run));
    PaneRecording recording(run, documents);
    ASSERT_TRUE(recording.started()) << "tmux never started the recording";
    // Three seconds: six of the viewer's half-second looks at the window.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3); std::chrono::steady_clock::now() < end;) {
        ASSERT_EQ(recording.size().value_or(0), 0u) << "the idle viewer wrote to the terminal";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.typeDosKeys(pc::PGDN.text());
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, pc::PGDN.text())), "");
    EXPECT_GT(recording.size().value_or(0), 0u) << "the recording missed the next page";
    run.keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
}

TEST_F(Wine, ASmallWindowShowsWhatFitsAndANotice) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines());
    PaneRun run(document.path, "", 60, 20);
    // 19 rows of 60 columns, and the notice on the last line.
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, ""), 19, 60), "") << run.tmux->capture();
    ASSERT_TRUE(waitForViewer(run, "80x25"));
    // Keys work as ever.
    run.typeDosKeys(pc::PGDN.text());
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, pc::PGDN.text()), 19, 60), "");
    run.keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
}

// ---- the window changing size ----------------------------------------------------------

struct Resizes {
    const char* name;
    std::vector<std::pair<unsigned, unsigned>> sizes;  // columns x rows, one after another
};

void PrintTo(const Resizes& r, std::ostream* out) {
    *out << r.name << " (" << r.sizes.size() << " sizes, the last " << r.sizes.back().first << "x"
         << r.sizes.back().second << ")";
}

// Sizes from 20x5 to 130x45 in a row, as fast as tmux takes them, then the last size.
std::vector<std::pair<unsigned, unsigned>> storm(unsigned seed, std::pair<unsigned, unsigned> last) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<unsigned> columns(20, 130), rows(5, 45);
    std::vector<std::pair<unsigned, unsigned>> sizes;
    for (int i = 0; i < 99; ++i) sizes.push_back({columns(random), rows(random)});
    sizes.push_back(last);
    return sizes;
}

const Resizes resizeCases[] = {
    {"shrink to 40x10 and back", {{40, 10}, {80, 25}}},
    {"shrink to 79x24 and back", {{79, 24}, {80, 25}}},
    {"grow to 120x40 and back", {{120, 40}, {80, 25}}},
    {"shrink, then grow larger than at start", {{40, 10}, {100, 30}}},
    {"a storm of 100 sizes ending at 80x25", storm(1, {80, 25})},
    {"a storm of 100 sizes ending at 110x35", storm(2, {110, 35})},
};

class WineResize : public ::testing::TestWithParam<Resizes> {
protected:
    void SetUp() override {
        if (wine_tests::wine().empty()) GTEST_SKIP() << "no Wine: install wine64 (scripts/setup does)";
    }
};

// Started at 80 x 25, the window goes through the sizes. Wine's console in a terminal never
// tells a program its size changed: it redraws its buffer by itself, line after line from
// wherever the terminal's cursor stands, and an idle viewer writes nothing; so what the
// resizes did to the pane is put right by the next key. Once the pane is back at 80 x 25 or
// larger and Wine's own redraw is over, the screen after a key is the model PC's, all 25 rows and the status row, none out of
// place, and so is the screen after the key that follows (the rows a key leaves alone
// included). A console that reports its sizes (Windows' own) is repainted as it changes.
TEST_P(WineResize, TheWholeScreenComesBackWhereItBelongs) {
    const Resizes& r = GetParam();
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "L100", wine_tests::numberedLines(100));
    PaneRun run(document.path);
    ASSERT_TRUE(waitForViewer(run));
    PaneRecording recording(run, documents);
    for (auto [columns, rows] : r.sizes) run.tmux->resize(columns, rows);
    // Wine's redraw comes some time after the last size; a quiet second ends it.
    ASSERT_TRUE(recording.started()) << "tmux never started the recording";
    ASSERT_TRUE(recording.waitUntilQuiet(1000));
    run.typeDosKeys(pc::PGDN.text());
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, pc::PGDN.text())), "")
        << run.tmux->capture();
    const std::string keys = std::string(pc::PGDN.text()) + std::string(pc::DOWN.text());
    run.typeDosKeys(pc::DOWN.text());
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, keys)), "") << run.tmux->capture();
    run.keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
}

std::string resizeName(const ::testing::TestParamInfo<Resizes>& param) {
    std::string name = "case" + std::to_string(param.index) + "_";
    for (const char* c = param.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        else if (name.back() != '_') name += '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, WineResize, ::testing::ValuesIn(resizeCases), resizeName);

// No CGA here: /c starts the viewer as any other display does, and its pages come as ever.
TEST_F(Wine, SlashCStartsTheViewer) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines());
    PaneRun run(document.path, "/c");
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, "")), "") << run.tmux->capture();
    ASSERT_TRUE(waitForViewer(run));
    run.typeDosKeys(pc::PGDN.text());
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, pc::PGDN.text())), "");
    run.keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
}

// Standard output redirected: the screen stays on the console, and what the viewer writes
// to standard output (the page prompt) goes to the file, as under DOS.
TEST_F(Wine, RedirectedOutputGetsThePromptBytes) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines());
    PaneRun run(document.path, "> out.txt");
    ASSERT_TRUE(waitForViewer(run));
    const std::string keys = "34" + std::string(pc::ENTER.text());
    run.typeDosKeys(keys);
    EXPECT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, keys)), "") << "page 4, the prompt gone";
    run.keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
    EXPECT_EQ(run.dir.read("out.txt"), messages::PAGE_PROMPT + "4");
}

// The pane's title: what the terminal was last told to call its window.
std::string paneTitle(PaneRun& run) {
    std::string shown = run.tmux->tmux({"display-message", "-p", "-t", "0", "#{pane_title}"}).out;
    if (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return shown;
}

// The pane's title once wanted holds for it, or as it is when the deadline passes.
std::string waitForPaneTitle(PaneRun& run, const std::function<bool(const std::string&)>& wanted) {
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !wanted(paneTitle(run)) && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return paneTitle(run);
}

// The console window's title is the document's while the viewer shows it. Wine's console
// in a terminal passes a title on as the terminal's title escape, which tmux keeps as the
// pane's title.
TEST_F(Wine, TheWindowIsTitledWithTheDocumentWhileItShows) {
    TempDir documents;
    const std::string title = "Manual \xE2\x80\x94 caf\xC3\xA9";
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines(), {"--title", title});
    PaneRun run(document.path);
    ASSERT_TRUE(waitForText(run, "Esc:Exit")) << run.tmux->capture();
    EXPECT_EQ(waitForPaneTitle(run, [&](const std::string& shown) { return shown == title; }), title);
    run.keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
    // The title the window had before comes back.
    EXPECT_NE(waitForPaneTitle(run, [&](const std::string& shown) { return shown != title; }), title);
}

// A document edited to carry control characters in its title (an escape sequence that
// would retitle the terminal) gets them to the console window as U+FFFD, never to the
// terminal as orders.
TEST_F(Wine, AnEditedTitleDoesNotDriveTheTerminal) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines(),
                                                 {"--title", "Manual XXXXXXXX"});
    std::string bytes = documents.read("MANUAL.exe");
    const size_t at = bytes.find("Manual XXXXXXXX");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 7, 8, "\x1B]0;PWN\x07");  // as long as what it replaces
    documents.write("MANUAL.exe", bytes);
    ASSERT_EQ(chmod(document.path.c_str(), 0755), 0);
    PaneRun run(document.path);
    const std::string expected = "Manual \xEF\xBF\xBD]0;PWN\xEF\xBF\xBD";
    ASSERT_TRUE(waitForText(run, "Esc:Exit")) << run.tmux->capture();
    const std::string shown = waitForPaneTitle(run, [&](const std::string& title) { return title == expected; });
    EXPECT_EQ(testing_support::escapedBytes(shown), testing_support::escapedBytes(expected));
    run.keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
}

// ---- leaving ---------------------------------------------------------------------------

TEST_F(Wine, TheConsoleIsGivenBackAfterEscAndAfterCtrlCAtThePrompt) {
    // Each key, and the DOS keys read by then whose screen the viewer must show before the
    // next key is sent (none: the key shows nothing, or ends the viewer). Ctrl-C comes to
    // the viewer by a way of its own (the terminal's signal, then the console's control
    // event): the PgDn after it shows that the viewer still reads keys once it has.
    struct Step {
        const char* key;
        std::optional<std::string> screenAfter;  // DOS bytes, PgDn's 00h among them
    };
    struct Ending {
        const char* what;
        std::vector<Step> steps;
        int status;
    };
    const std::string ctrlCThenPgDn =
        std::string(pc::press(pc::Key::C, pc::CTRL).text()) + std::string(pc::PGDN.text());
    const Ending endings[] = {
        {"Esc", {{"Escape", std::nullopt}}, 0},
        {"Ctrl-C at the page prompt", {{"3", "3"}, {"C-c", std::nullopt}}, INTERRUPTED_STATUS},
        {"Ctrl-C in the viewer is a plain key, then Esc",
         {{"C-c", std::nullopt}, {"NPage", ctrlCThenPgDn}, {"Escape", std::nullopt}},
         0},
    };
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines());
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        PaneRun run(document.path);
        ASSERT_TRUE(waitForViewer(run));
        for (const Step& step : ending.steps) {
            run.keys({step.key});
            if (step.screenAfter) {
                ASSERT_EQ(waitForScreen(run, wine_tests::modelScreen(document.lines, *step.screenAfter)), "")
                    << "after " << step.key << ":\n" << run.tmux->capture();
            }
        }
        EXPECT_EQ(run.waitForStatus(), ending.status);
        EXPECT_TRUE(run.terminalRestored());
        // The original screen buffer is back (Wine's console redraws it, without the lines
        // the shell wrote before Wine started), the viewer's screen gone, the cursor shown.
        ASSERT_TRUE(waitForText(run, "after the viewer")) << run.tmux->capture();
        EXPECT_FALSE(contains(run.tmux->capture(), "Keys: PgDn")) << run.tmux->capture();
        EXPECT_TRUE(run.tmux->cursor().visible);
    }
}

// ---- switches, with standard input and output redirected -------------------------------

TEST_F(Wine, AnyOtherCommandTailPrintsTheUsageMessageOnStandardOutput) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines());
    for (const char* tail : {"/x", "/F", "/p", "/", "abc"}) {
        terminal_tests::ProcessResult result = wine_tests::runWine({document.path, tail});
        EXPECT_EQ(testing_support::escapedBytes(result.out), testing_support::escapedBytes(messages::USAGE_OUTPUT))
            << "tail " << tail;
        EXPECT_EQ(result.status, 0) << "tail " << tail;
    }
}

TEST_F(Wine, SlashFWritesTheBytesTheNativeViewerWrites) {
    TempDir documents, windowsDir, nativeDir;
    const std::vector<std::string>& manual = testing_support::manualLines();
    Document document = wine_tests::makeDocument(documents, "MANUAL", manual);
    std::string native = documents.file("manual-native");
    ASSERT_EQ(terminal_tests::runProcess({PAGEPAK_BUILDER, "-o", native, documents.file("MANUAL.txt")}).status, 0);

    terminal_tests::ProcessResult windows = wine_tests::runWine({document.path, "/f"}, {}, windowsDir.path());
    EXPECT_EQ(windows.status, 0);
    EXPECT_EQ(windows.out, "");
    ASSERT_EQ(terminal_tests::runProcess({native, "/f"}, {}, {}, true, nativeDir.path()).status, 0);
    std::string expected;  // an empty line is stored, and written, as one blank
    for (const std::string& line : manual) expected += (line.empty() ? " " : line) + "\r\n";
    EXPECT_EQ(nativeDir.read("MANUAL_F.TXT").size(), expected.size());
    EXPECT_TRUE(windowsDir.read("MANUAL_F.TXT") == nativeDir.read("MANUAL_F.TXT")) << "the two exports differ";
    EXPECT_TRUE(windowsDir.read("MANUAL_F.TXT") == expected) << "the export is not the records with CR LF";
}

TEST_F(Wine, SlashFReportsARefusedCreate) {
    TempDir documents, work;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines());
    std::filesystem::create_directory(work.file("MANUAL_F.TXT"));  // a directory of the export's name
    terminal_tests::ProcessResult result = wine_tests::runWine({document.path, "/f"}, {}, work.path());
    EXPECT_EQ(testing_support::escapedBytes(result.out), testing_support::escapedBytes(messages::WRITE_ERROR));
    EXPECT_EQ(result.status, 1) << "a failed write ends as a failure";
    // The export written beside it could not take its place, and went.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"MANUAL_F.TXT"});
    EXPECT_TRUE(std::filesystem::is_directory(work.file("MANUAL_F.TXT")));
}

// /f replaces an earlier, longer export whole, and leaves nothing beside it.
TEST_F(Wine, SlashFReplacesAnEarlierExportWhole) {
    TempDir documents, work;
    const std::vector<std::string>& manual = testing_support::manualLines();
    Document document = wine_tests::makeDocument(documents, "MANUAL", manual);
    std::ofstream(work.file("MANUAL_F.TXT"), std::ios::binary) << std::string(100000, 'z');
    terminal_tests::ProcessResult result = wine_tests::runWine({document.path, "/f"}, {}, work.path());
    EXPECT_EQ(result.status, 0);
    std::string expected;
    for (const std::string& line : manual) expected += (line.empty() ? " " : line) + "\r\n";
    EXPECT_TRUE(work.read("MANUAL_F.TXT") == expected);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"MANUAL_F.TXT"});
}

TEST_F(Wine, SlashHWithoutAPrinterIsAWriteError) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines());
    struct Case {
        const char* answer;
        std::string output;
        int status;  // 1 after a failed write
    };
    // The prefix has no printer: the spooler has no default printer to open.
    const Case cases[] = {{"y", messages::PRINTER_READY + messages::WRITE_ERROR, 1},
                          {"Y", messages::PRINTER_READY + messages::WRITE_ERROR, 1},
                          {"n", messages::PRINTER_READY, 0},
                          {"\r", messages::PRINTER_READY, 0}};
    for (const Case& c : cases) {
        terminal_tests::ProcessResult result = wine_tests::runWine({document.path, "/h"}, c.answer);
        EXPECT_EQ(testing_support::escapedBytes(result.out), testing_support::escapedBytes(c.output))
            << "answer " << testing_support::escapedBytes(c.answer);
        EXPECT_EQ(result.status, c.status) << "answer " << testing_support::escapedBytes(c.answer);
    }
}

// A default printer whose port Wine's spooler writes to a file: the job's bytes are the
// export's, and nothing is printed without a yes.
TEST_F(Wine, SlashHPrintsTheDocumentOnTheDefaultPrinter) {
    TempDir documents;
    const std::vector<std::string>& manual = testing_support::manualLines();
    Document document = wine_tests::makeDocument(documents, "MANUAL", manual);
    std::string expected;
    for (const std::string& line : manual) expected += (line.empty() ? " " : line) + "\r\n";
    struct Case {
        const char* answer;
        bool prints;
    };
    for (const Case& c : {Case{"y", true}, Case{"n", false}}) {
        SCOPED_TRACE(std::string("answer ") + c.answer);
        std::filesystem::remove(wine_tests::PRINTED);
        terminal_tests::ProcessResult result =
            wine_tests::runWine({document.path, "/h"}, c.answer, {}, {}, wine_tests::PRINTER_PREFIX);
        EXPECT_EQ(testing_support::escapedBytes(result.out), testing_support::escapedBytes(messages::PRINTER_READY));
        EXPECT_EQ(result.status, 0);
        std::ifstream printed(wine_tests::PRINTED, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(printed)), std::istreambuf_iterator<char>());
        EXPECT_EQ(printed.is_open(), c.prints);
        if (c.prints) {
            EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes printed, " << expected.size() << " expected";
        }
    }
}

TEST_F(Wine, RedirectedKeysAreReadAsDosReadsThem) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", testing_support::manualLines());
    // PgDn as 00h 51h, then the page prompt; the prompt's bytes go to the redirected
    // standard output. The end of the input is Esc.
    terminal_tests::ProcessResult result = wine_tests::runWine({document.path}, std::string(pc::PGDN.text()) + "34" + std::string(pc::ENTER.text()));
    EXPECT_EQ(result.out, messages::PAGE_PROMPT + "4");
    EXPECT_EQ(result.status, 0);
}

// ---- Authenticode ----------------------------------------------------------------------

bool onPath(const std::string& program) {
    return terminal_tests::runProcess({"sh", "-c", "command -v " + program}).status == 0;
}

// Signed after pagepak wrote it (a self-signed certificate stands in for a real one), the
// document executable keeps a valid signature and still finds its document.
TEST_F(Wine, ASignedDocumentStillFindsItsDocument) {
    if (!onPath("osslsigncode") || !onPath("openssl")) GTEST_SKIP() << "no osslsigncode or openssl (scripts/setup installs them)";
    TempDir documents, work;
    const std::vector<std::string>& manual = testing_support::manualLines();
    Document document = wine_tests::makeDocument(documents, "MANUAL", manual);
    ASSERT_EQ(terminal_tests::runProcess({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                          documents.file("key.pem"), "-out", documents.file("cert.pem"), "-days", "2",
                                          "-subj", "/CN=pagepak test"})
                  .status,
              0);
    std::string signedPath = documents.file("SIGNED.exe");
    ASSERT_EQ(terminal_tests::runProcess({"osslsigncode", "sign", "-certs", documents.file("cert.pem"), "-key",
                                          documents.file("key.pem"), "-n", "MANUAL", "-in", document.path, "-out",
                                          signedPath})
                  .status,
              0);
    terminal_tests::ProcessResult verified =
        terminal_tests::runProcess({"osslsigncode", "verify", "-CAfile", documents.file("cert.pem"), signedPath});
    EXPECT_TRUE(contains(verified.out, "Signature verification: ok")) << verified.out;

    terminal_tests::ProcessResult info = terminal_tests::runProcess({PAGEPAK_BUILDER, "--info", signedPath});
    EXPECT_TRUE(contains(info.out, "target: windows")) << info.out;
    terminal_tests::ProcessResult exported = wine_tests::runWine({signedPath, "/f"}, {}, work.path());
    EXPECT_EQ(exported.status, 0);
    std::string expected;
    for (const std::string& line : manual) expected += (line.empty() ? " " : line) + "\r\n";
    EXPECT_TRUE(work.read("MANUAL_F.TXT") == expected) << work.read("MANUAL_F.TXT").size() << " bytes written";
}

// ---- a damaged document ----------------------------------------------------------------

TEST_F(Wine, ADamagedDocumentIsRefusedWithAMessage) {
    TempDir documents;
    Document document = wine_tests::makeDocument(documents, "MANUAL", wine_tests::numberedLines(3));
    const std::string sound = documents.read("MANUAL.exe");
    const size_t trailer = sound.size() - format::TRAILER_SIZE;
    const size_t firstRecord = trailer - (3 * 7);  // "Line n": 6 bytes and a length byte each
    struct Damage {
        const char* what;
        std::string bytes;
        const char* message;
    };
    std::string badMagic = sound, zeroLength = sound, tooLarge = sound, cut = sound;
    badMagic[sound.size() - 1] = static_cast<char>(~badMagic[sound.size() - 1]);
    zeroLength[firstRecord] = 0;
    tooLarge[trailer + 2] = 0x7F;  // the block size's third byte: 8 MB
    cut.erase(firstRecord, 4);      // the PE image stays whole; the records lose four bytes
    const Damage damages[] = {
        {"no trailer", badMagic, "no document attached"},
        {"a record of length 0", zeroLength, "damaged document: line 1 has length 0"},
        {"a block larger than the file", tooLarge, "damaged document: the trailer gives a block"},
        {"records cut short", cut, "damaged document"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        documents.write("DAMAGED.exe", damage.bytes);
        std::string errors = documents.file("errors");
        terminal_tests::ProcessResult result = wine_tests::runWine({documents.file("DAMAGED.exe")}, {}, {}, errors);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(contains(documents.read("errors"), "DAMAGED.exe: " + std::string(damage.message)))
            << documents.read("errors");
        EXPECT_TRUE(contains(documents.read("errors"), "rebuild the file with pagepak")) << documents.read("errors");
    }
}

}  // namespace

namespace {

// Each code page's text, made into a Windows document in that code page: the console shows
// the text itself on the first row (the viewer writes its cells as Unicode).
TEST_F(Wine, EachCodePageShowsItsOwnLetters) {
    for (const testing_support::CodePageText& page : testing_support::CODE_PAGE_TEXTS) {
        const std::string number = std::to_string(page.number);
        SCOPED_TRACE("code page " + number);
        const std::string text = testing_support::codePageText(PAGEPAK_FIXTURES, page.number);
        TempDir documents;
        const std::string path = documents.file("cp" + number + ".exe");
        terminal_tests::ProcessResult built = terminal_tests::runProcess(
            {PAGEPAK_BUILDER, "--target", "windows", "--codepage", number, "-o", path,
             std::string(PAGEPAK_FIXTURES) + "/code_pages/" + number + ".txt"});
        ASSERT_EQ(built.status, 0);
        PaneRun run(path);
        ASSERT_TRUE(waitForViewer(run));
        std::string row;
        bool shown = run.tmux->waitFor([&](const std::string& screen) {
            row = screen.substr(0, screen.find('\n'));
            while (!row.empty() && row.back() == ' ') row.pop_back();
            return row == text;
        });
        EXPECT_TRUE(shown) << "first row: " << row << "\n" << run.tmux->capture();
        run.keys({"Escape"});
        EXPECT_EQ(run.waitForStatus(), 0);
    }
}

}  // namespace
