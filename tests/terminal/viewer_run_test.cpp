// The viewer as a person meets it: an executable written by pagepak from the 203-line
// test manual, run in a tmux pane, typed at with send-keys and read with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "format/cp437.h"
#include "format/utf8.h"
#include "tests/cases/messages.h"
#include "tests/support/code_page_texts.h"
#include "tests/terminal/cursor_only_terminfo.h"
#include "tests/terminal/pane_grid.h"
#include "tests/terminal/pane_shell.h"
#include "tests/terminal/pty_run.h"
#include "tests/terminal/tmux.h"

namespace {

using terminal_tests::PaneCell;
using terminal_tests::PaneGrid;
using terminal_tests::TempDir;
using terminal_tests::Tmux;

constexpr int WHITE_BRIGHT = 15, BLUE = 4, LIGHT_GREY = 7;  // terminal colour numbers
using format::utf8;

// The key help as the terminal shows it, its trailing blanks left out (42 columns).
const std::string STATUS_TEXT = [] {
    std::string text;
    for (char c : messages::STATUS_LINE.substr(0, 42)) text += utf8(cp437::toUnicode(static_cast<uint8_t>(c)));
    return text;
}();

// The manual's lines as the screen shows them: code page 437 glyphs, 80 columns.
const std::vector<std::string>& manualRows() {
    static const std::vector<std::string> rows = [] {
        std::ifstream file(PAGEPAK_TERMINAL_FIXTURE, std::ios::binary);
        std::vector<std::string> result;
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string row;
            for (unsigned char c : line) row += utf8(cp437::toUnicode(c));
            row.append(80 - line.size(), ' ');
            result.push_back(row);
        }
        return result;
    }();
    return rows;
}

std::string blankRow(unsigned width = 80) { return std::string(width, ' '); }

// The rows 0 to 23 the viewer must show with `top` as its first line.
std::vector<std::string> expectedPage(unsigned top) {
    std::vector<std::string> page;
    for (unsigned i = 0; i < 24; ++i) page.push_back(top + i < manualRows().size() ? manualRows()[top + i] : blankRow());
    return page;
}

std::vector<std::string> screenRows(const std::string& capture) {
    std::vector<std::string> rows;
    std::istringstream lines(capture);
    std::string line;
    while (std::getline(lines, line)) rows.push_back(line);
    return rows;
}

// The first `width` columns of a row as text (a UTF-8 row cut by characters).
std::string firstColumns(const std::string& row, unsigned width) {
    std::string out;
    unsigned columns = 0;
    for (size_t i = 0; i < row.size() && columns < width; ++columns) {
        unsigned char c = static_cast<unsigned char>(row[i]);
        size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out += row.substr(i, length);
        i += length;
    }
    return out;
}

// tmux keeps cells that were cleared apart from blanks written, and leaves both out at
// the end of a captured row; rows are compared without their trailing blanks.
std::string trimmed(std::string row) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

bool pageShown(const std::string& capture, unsigned top, unsigned width = 80, unsigned height = 24) {
    std::vector<std::string> rows = screenRows(capture), page = expectedPage(top);
    if (rows.size() < height) return false;
    for (unsigned i = 0; i < height; ++i)
        if (trimmed(firstColumns(rows[i], width)) != trimmed(firstColumns(page[i], width))) return false;
    return true;
}

bool contains(const std::string& capture, const std::string& text) { return capture.find(text) != std::string::npos; }

// How the viewer is started in the pane.
struct Start {
    unsigned width = 80, height = 25;
    std::string term = "xterm-256color";
    std::string prefix;       // put before the command: environment settings
    std::string input;        // a command whose output is piped into the viewer
    std::string arguments;    // after it
    std::string redirection;  // e.g. "> out.txt"
};

std::string viewerCommand(const Start& start) {
    return (start.input.empty() ? "" : start.input + " | ") + "sh -c 'echo $$ > viewer.pid; exec \"$@\"' viewer " +
           start.prefix + " " + std::string(PAGEPAK_TERMINAL_DOCUMENT) + " " + start.arguments + " " +
           start.redirection;
}

// One run of the viewer in a pane (see PaneShell); its process id is in viewer.pid.
class ViewerRun : public terminal_tests::PaneShell {
public:
    explicit ViewerRun(const Start& start = {})
        : PaneShell(viewerCommand(start), start.width, start.height, start.term) {}

    bool waitForPage(unsigned top, unsigned width = 80, unsigned height = 24) {
        return tmux->waitFor([&](const std::string& screen) { return pageShown(screen, top, width, height); });
    }
    bool waitForText(const std::string& text) {
        return tmux->waitFor([&](const std::string& screen) { return contains(screen, text); });
    }

    pid_t viewerPid() {
        std::string pid = dir.read("viewer.pid");
        return pid.empty() ? -1 : static_cast<pid_t>(std::stol(pid));
    }

    PaneGrid grid() { return PaneGrid(tmux->capture(true)); }
};

::testing::AssertionResult sameCells(const PaneCell& cell, int foreground, int background, const char* where) {
    if (cell.foreground == foreground && cell.background == background && !cell.reverse)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << ": colours " << cell.foreground << " on " << cell.background
                                         << (cell.reverse ? " reversed" : "") << ", expected " << foreground << " on "
                                         << background;
}

TEST(ViewerInTmux, FirstPageAndStatusLineInTheirColours) {
    ViewerRun run;
    ASSERT_TRUE(run.tmux->started());
    ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    ASSERT_TRUE(run.waitForText(STATUS_TEXT)) << run.tmux->capture();
    PaneGrid grid = run.grid();
    EXPECT_EQ(grid.text(24, 0, 42), STATUS_TEXT);
    // Attribute 1Fh: bright white on blue, on the text and on the blanks to the end of
    // each row (the colours tmux holds for the cells after the last character).
    for (auto [row, column] : {std::pair{0u, 0u}, {1u, 2u}, {5u, 10u}, {22u, 0u}}) {
        EXPECT_TRUE(sameCells(grid.at(row, column), WHITE_BRIGHT, BLUE,
                              ("page cell " + std::to_string(row) + "," + std::to_string(column)).c_str()));
    }
    for (unsigned row : {0u, 4u, 23u})
        EXPECT_TRUE(sameCells(grid.trailing(row), WHITE_BRIGHT, BLUE, ("end of row " + std::to_string(row)).c_str()));
    // The status line in 71h (blue on light grey).
    for (unsigned column : {0u, 30u, 41u}) {
        EXPECT_TRUE(sameCells(grid.at(24, column), BLUE, LIGHT_GREY, ("status column " + std::to_string(column)).c_str()));
    }
    EXPECT_FALSE(run.tmux->cursor().visible);
}

TEST(ViewerInTmux, PagingKeys) {
    ViewerRun run;
    ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    struct Step {
        const char* key;
        unsigned top;
    };
    // Each key in turn, and the page it must leave on screen (203 lines: End is 179).
    const Step steps[] = {
        {"NPage", 24}, {"NPage", 48}, {"PPage", 24}, {"End", 179}, {"Up", 178}, {"Down", 179},
        {"NPage", 179},  // 179 + 24 is past the last line: the page stays
        {"Home", 0},     {"Down", 1},   {"PPage", 0},
    };
    for (const Step& step : steps) {
        run.tmux->keys({step.key});
        EXPECT_TRUE(run.waitForPage(step.top))
            << "after " << step.key << " the page should start at line " << step.top << ":\n"
            << run.tmux->capture();
    }
    // PgDn to the last page, which holds 11 lines above cleared rows.
    for (int i = 0; i < 9; ++i) run.tmux->keys({"NPage"});
    EXPECT_TRUE(run.waitForPage(192)) << run.tmux->capture();
}

// Down and Up scroll the page rows on the terminal rather than drawing them again; the
// rows that stay and the one that comes in must all end in the page's colours, also on a
// terminal without back colour erase (tmux-256color), and keys typed together (drawn
// once) must leave the page they lead to.
TEST(ViewerInTmux, LineMovesKeepTextAndColours) {
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
        Start start;
        start.term = term;
        ViewerRun run(start);
        ASSERT_TRUE(run.waitForPage(0)) << term << ":\n" << run.tmux->capture();
        struct Step {
            std::vector<std::string> keys;
            unsigned top;
        };
        const Step steps[] = {
            {{"Down"}, 1}, {{"Down"}, 2}, {{"Up"}, 1}, {{"Down", "Down", "Down"}, 4}, {{"Up", "Up"}, 2},
            {{"End"}, 179}, {{"Down"}, 180}, {{"Up"}, 179},
        };
        for (const Step& step : steps) {
            run.tmux->keys(step.keys);
            ASSERT_TRUE(run.waitForPage(step.top)) << term << ": the page should start at line " << step.top << ":\n"
                                                   << run.tmux->capture();
            PaneGrid grid = run.grid();
            for (unsigned row = 0; row < 24; ++row) {
                std::string where = std::string(term) + " top " + std::to_string(step.top) + " row " + std::to_string(row);
                // A capture leaves out the blanks after a row's last character, and a row
                // of blanks altogether: what they show is the background in force after
                // the row's text (erased blanks carry no foreground of their own).
                if (trimmed(grid.text(row)).empty()) continue;
                EXPECT_TRUE(sameCells(grid.at(row, 0), WHITE_BRIGHT, BLUE, where.c_str()));
                EXPECT_EQ(grid.trailing(row).background, BLUE) << where << " end";
            }
            EXPECT_EQ(grid.text(24, 0, 42), STATUS_TEXT) << term;
            EXPECT_TRUE(sameCells(grid.at(24, 0), BLUE, LIGHT_GREY, (std::string(term) + " status").c_str()));
        }
    }
}

TEST(ViewerInTmux, PagePromptAndJump) {
    ViewerRun run;
    ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    run.tmux->keys({"3"});
    ASSERT_TRUE(run.waitForText("Esc:Exit  Page:")) << run.tmux->capture();
    PaneGrid grid = run.grid();
    EXPECT_EQ(grid.text(24, 44, 9), messages::PAGE_PROMPT);
    // Written like the DOS console: in the attribute the status line gave those cells.
    EXPECT_TRUE(sameCells(grid.at(24, 44), BLUE, LIGHT_GREY, "prompt column 44"));
    terminal_tests::Cursor cursor = run.tmux->cursor();
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.x, 50u);
    EXPECT_EQ(cursor.y, 24u);

    run.tmux->keys({"5"});
    ASSERT_TRUE(run.waitForText("Page: 5")) << run.tmux->capture();
    EXPECT_EQ(run.grid().text(24, 50, 1), "5");
    EXPECT_EQ(run.tmux->cursor().x, 51u);

    run.tmux->keys({"Enter"});
    EXPECT_TRUE(run.waitForPage(4 * 24)) << run.tmux->capture();
    EXPECT_TRUE(run.tmux->waitFor([](const std::string& s) { return !contains(s, "Page:"); })) << run.tmux->capture();
    EXPECT_FALSE(run.tmux->cursor().visible);
}

// Every way the viewer ends gives the terminal back as the shell had it.
TEST(ViewerInTmux, EveryEndingRestoresTheTerminal) {
    struct Ending {
        const char* what;
        std::vector<std::string> keys;  // sent once the page is up
        int signal;                     // or this signal to the viewer
        int status;                     // the exit status the shell sees
    };
    const Ending endings[] = {
        {"Esc", {"Escape"}, 0, 0},
        {"Ctrl-C at the page prompt", {"3", "C-c"}, 0, 128 + SIGINT},
        {"Ctrl-C in the viewer is a plain key, then Esc", {"C-c", "Escape"}, 0, 0},
        {"SIGTERM", {}, SIGTERM, 128 + SIGTERM},
        {"SIGHUP", {}, SIGHUP, 128 + SIGHUP},
        {"SIGTERM at the page prompt", {"7"}, SIGTERM, 128 + SIGTERM},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        ViewerRun run;
        ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
        if (!ending.keys.empty()) run.tmux->keys(ending.keys);
        if (ending.signal) {
            if (!ending.keys.empty()) {
                ASSERT_TRUE(run.waitForText("Page:"));
            }
            ASSERT_GT(run.viewerPid(), 0);
            ::kill(run.viewerPid(), ending.signal);
        }
        EXPECT_EQ(run.waitForStatus(), ending.status);
        EXPECT_TRUE(run.terminalRestored());
        // The shell's own screen is back: its two lines one below the other, with only
        // the shell's word on a killed program ("Terminated", "Hangup") between them.
        ASSERT_TRUE(run.waitForText("after the viewer")) << run.tmux->capture();
        std::vector<std::string> rows = screenRows(run.tmux->capture());
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(trimmed(rows[0]), "before the viewer");
        unsigned next = ending.signal ? 2 : 1;
        EXPECT_EQ(trimmed(rows[next]), "after the viewer") << run.tmux->capture();
        EXPECT_TRUE(run.tmux->cursor().visible);
    }
}

// A spooler that never finishes: it sleeps without reading its input, holding neither of
// the test's outputs. It notes its process id, so that the test can tell whether it ended.
const char* const SLEEPING_LP =
    "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/lp.pid\"\nexec sleep 600 > /dev/null 2>&1\n";

// Whether the process ends in good time; one left running is ended here.
bool processGone(const std::string& pidText) {
    if (pidText.empty()) return false;
    pid_t pid = static_cast<pid_t>(std::stol(pidText));
    for (auto deadline = std::chrono::steady_clock::now() + terminal_tests::PROGRAM_DEADLINE;
         std::chrono::steady_clock::now() < deadline;) {
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    return false;
}

// While lp has the printout, Ctrl-C and the ending signals still end the program as they
// do elsewhere: lp is ended, the terminal given back, the status that of the signal.
TEST(ViewerInTmux, PrintingThroughAStuckSpoolerCanBeStopped) {
    struct Ending {
        const char* what;
        const char* key;  // sent to the pane
        int signal;       // or sent to the viewer
        int status;
    };
    const Ending endings[] = {
        {"Ctrl-C", "C-c", 0, 128 + SIGINT},
        {"SIGTERM", nullptr, SIGTERM, 128 + SIGTERM},
        {"SIGHUP", nullptr, SIGHUP, 128 + SIGHUP},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        TempDir bin;
        bin.write("lp", SLEEPING_LP);
        ::chmod(bin.file("lp").c_str(), 0755);
        Start start;
        start.prefix = "env PATH=" + bin.path() + ":/usr/bin:/bin";
        start.arguments = "/h";
        ViewerRun run(start);
        ASSERT_TRUE(run.waitForText("Printer ready? (y/n)")) << run.tmux->capture();
        // The question is written before the viewer reads its answer in its own mode.
        ASSERT_TRUE(run.waitForProgramMode()) << "the viewer never took the terminal's keys";
        run.tmux->keys({"y"});
        for (auto deadline = std::chrono::steady_clock::now() + terminal_tests::PROGRAM_DEADLINE;
             bin.read("lp.pid").empty() && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(bin.read("lp.pid").empty()) << "lp was not started";
        if (ending.key) run.tmux->keys({ending.key});
        else ::kill(run.viewerPid(), ending.signal);
        EXPECT_EQ(run.waitForStatus(), ending.status) << run.tmux->capture();
        EXPECT_TRUE(run.terminalRestored());
        EXPECT_TRUE(processGone(bin.read("lp.pid"))) << "lp is still running";
    }
}

TEST(ViewerInTmux, UsageMessageWritesWhereTheShellsCursorIs) {
    Start start;
    start.arguments = "/x";
    ViewerRun run(start);
    EXPECT_EQ(run.waitForStatus(), 0);
    ASSERT_TRUE(run.waitForText("after the viewer")) << run.tmux->capture();
    std::vector<std::string> rows = screenRows(run.tmux->capture());
    ASSERT_GE(rows.size(), 3u);
    // The message follows the shell's line, and the screen was never taken over.
    EXPECT_EQ(trimmed(rows[0]), "before the viewer");
    EXPECT_TRUE(contains(run.tmux->capture(), messages::UNKNOWN_PARM)) << run.tmux->capture();
    EXPECT_FALSE(contains(run.tmux->capture(), messages::STATUS_LINE.substr(0, 10))) << run.tmux->capture();
    EXPECT_TRUE(run.terminalRestored());
}

TEST(ViewerInTmux, LargerWindowShowsTheScreenTopLeft) {
    Start start;
    start.width = 100;
    start.height = 30;
    ViewerRun run(start);
    ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    ASSERT_TRUE(run.waitForText(STATUS_TEXT));
    std::vector<std::string> rows = screenRows(run.tmux->capture());
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(firstColumns(rows[24], 42), STATUS_TEXT);
    for (unsigned row = 25; row < 30; ++row) {
        EXPECT_EQ(trimmed(rows[row]), "") << "row " << row;
    }
    PaneGrid grid = run.grid();
    EXPECT_EQ(grid.text(0, 80, 20), std::string(20, ' '));
    run.tmux->keys({"NPage"});
    EXPECT_TRUE(run.waitForPage(24)) << run.tmux->capture();
}

TEST(ViewerInTmux, SmallWindowShowsWhatFitsAndANotice) {
    Start start;
    start.width = 60;
    start.height = 20;
    ViewerRun run(start);
    // 19 rows of the page, 60 columns each, and the notice on the last line.
    ASSERT_TRUE(run.waitForPage(0, 60, 19)) << run.tmux->capture();
    std::vector<std::string> rows = screenRows(run.tmux->capture());
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_TRUE(contains(rows[19], "80x25")) << rows[19];
    // Keys still work while the window is small.
    run.tmux->keys({"NPage"});
    ASSERT_TRUE(run.waitForPage(24, 60, 19)) << run.tmux->capture();
    // Grown to 80 x 25, it shows the whole screen at once; nothing was lost.
    run.tmux->resize(80, 25);
    EXPECT_TRUE(run.waitForPage(24)) << run.tmux->capture();
    EXPECT_TRUE(run.waitForText(STATUS_TEXT)) << run.tmux->capture();
    EXPECT_FALSE(contains(run.tmux->capture(), "80x25"));
    // And shrunk again while viewing, the notice comes back at once.
    run.tmux->resize(80, 24);
    EXPECT_TRUE(run.waitForText("80x25")) << run.tmux->capture();
    EXPECT_TRUE(run.waitForPage(24, 80, 23)) << run.tmux->capture();
}

TEST(ViewerInTmux, TerminalWithoutColoursIsMonochrome) {
    Start start;
    start.prefix = "env TERM=vt100";
    ViewerRun run(start);
    ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    ASSERT_TRUE(run.waitForText(STATUS_TEXT));
    PaneGrid grid = run.grid();
    // The monochrome adapter: page text 07h plain, the status line 70h in reverse video.
    for (unsigned column : {0u, 40u}) {
        PaneCell page = grid.at(3, column);
        EXPECT_EQ(page.foreground, -1) << "column " << column;
        EXPECT_EQ(page.background, -1) << "column " << column;
        EXPECT_FALSE(page.reverse) << "column " << column;
        EXPECT_TRUE(grid.at(24, column).reverse) << "status column " << column;
    }
    run.tmux->keys({"NPage"});
    EXPECT_TRUE(run.waitForPage(24)) << run.tmux->capture();
    run.tmux->keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
    EXPECT_TRUE(run.terminalRestored());
    // vt100 has no alternate screen: what stays is the reset screen, blank, as on DOS.
    EXPECT_TRUE(run.waitForText("after the viewer"));
    EXPECT_FALSE(contains(run.tmux->capture(), "through lines four and through")) << run.tmux->capture();
}

// Every control string but cursor addressing may be missing from a terminal's
// description: the viewer draws without it (rows drawn anew where it would scroll them)
// and never expands one it does not have. ansi has no scroll region (nor cygwin, pcansi,
// sun ...); vt100 and xterm-mono no colours; linux and screen no alternate screen or
// no erase of characters; the cursor-only description nothing but addresses. tmux shows
// each of them as the terminal it plays.
TEST(ViewerInTmux, TerminalsWithFewerCapabilitiesShowThePages) {
    TempDir terminfo;
    ASSERT_TRUE(terminal_tests::compileCursorOnlyTerminfo(terminfo));
    const std::string cursorOnly = "env TERMINFO=" + terminfo.path() + " TERM=" + terminal_tests::CURSOR_ONLY_TERM;
    const std::string cases[] = {
        "env TERM=ansi", "env TERM=vt100", "env TERM=linux", "env TERM=xterm-mono", "env TERM=screen", cursorOnly,
    };
    struct Step {
        const char* key;
        unsigned top;
    };
    // Down moves the page by a line: scrolled where the terminal can, drawn anew else.
    const Step steps[] = {{"NPage", 24}, {"Down", 25}, {"Down", 26}, {"Up", 25}, {"End", 179}, {"Home", 0}};
    for (const std::string& prefix : cases) {
        SCOPED_TRACE(prefix);
        Start start;
        start.prefix = prefix;
        ViewerRun run(start);
        ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
        EXPECT_TRUE(run.waitForText(STATUS_TEXT)) << run.tmux->capture();
        for (const Step& step : steps) {
            run.tmux->keys({step.key});
            EXPECT_TRUE(run.waitForPage(step.top)) << "after " << step.key << " the page should start at line "
                                                   << step.top << ":\n"
                                                   << run.tmux->capture();
        }
        run.tmux->keys({"Escape"});
        EXPECT_EQ(run.waitForStatus(), 0) << run.tmux->capture();
        EXPECT_TRUE(run.terminalRestored());
        EXPECT_TRUE(run.waitForText("after the viewer")) << run.tmux->capture();
    }
    // And one without cursor addressing: the viewer says it cannot show its screen.
    Start start;
    start.prefix = "env TERM=dumb";
    ViewerRun run(start);
    EXPECT_EQ(run.waitForStatus(), 1) << run.tmux->capture();
    EXPECT_TRUE(run.tmux->waitFor([](std::string screen) {
        std::erase(screen, '\n');
        return contains(screen, "cannot show the viewer's screen");
    })) << run.tmux->capture();
    EXPECT_TRUE(run.terminalRestored());
}

// A DEC VT52's screen, which tmux does not play: 80 x 25 cells of UTF-8 text, driven by
// the escapes of its description (ESC Y row column, ESC H, ESC J, ESC K, ESC A-D, ESC I)
// and CR, LF and BS. Its cursor stays in the last column. A byte it would not take (an
// ANSI escape, ESC [, above all) is counted.
class Vt52Screen {
public:
    Vt52Screen() : rows_(25, std::vector<std::string>(80, " ")) {}

    void feed(const std::string& bytes) {
        for (char byte : bytes) take(static_cast<unsigned char>(byte));
    }
    std::string text() const {
        std::string result;
        for (const auto& row : rows_) {
            for (const std::string& cell : row) result += cell;
            result += '\n';
        }
        return result;
    }
    unsigned strange() const { return strange_; }

private:
    void take(unsigned char byte) {
        if (state_ == ESCAPE) return escape(byte);
        if (state_ == ROW) {
            row_ = clamp(byte - 32, 24);
            state_ = COLUMN;
            return;
        }
        if (state_ == COLUMN) {
            column_ = clamp(byte - 32, 79);
            state_ = TEXT;
            return;
        }
        if (pending_ > 0) {  // the rest of a UTF-8 character
            character_ += static_cast<char>(byte);
            if (--pending_ == 0) put();
            return;
        }
        switch (byte) {
        case 0x1B: state_ = ESCAPE; return;
        case '\r': column_ = 0; return;
        case '\n': down(); return;
        case '\b': column_ = column_ > 0 ? column_ - 1 : 0; return;
        case '\a': return;
        default: break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            ++strange_;
            return;
        }
        character_ = std::string(1, static_cast<char>(byte));
        pending_ = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
        if (pending_ == 0) put();
    }
    void escape(unsigned char byte) {
        state_ = TEXT;
        switch (byte) {
        case 'Y': state_ = ROW; return;
        case 'H': row_ = column_ = 0; return;
        case 'J':
            erase(column_, 80);
            for (int r = row_ + 1; r < 25; ++r) rows_[r].assign(80, " ");
            return;
        case 'K': erase(column_, 80); return;
        case 'A': row_ = row_ > 0 ? row_ - 1 : 0; return;
        case 'B': row_ = row_ < 24 ? row_ + 1 : 24; return;
        case 'C': column_ = column_ < 79 ? column_ + 1 : 79; return;
        case 'D': column_ = column_ > 0 ? column_ - 1 : 0; return;
        case 'I':
            if (row_ > 0) --row_;
            else rows_.insert(rows_.begin(), std::vector<std::string>(80, " ")), rows_.pop_back();
            return;
        case 'F': case 'G': case '=': case '>': return;  // graphics and keypad modes
        default: ++strange_; return;
        }
    }
    void put() {
        rows_[row_][column_] = character_;
        if (column_ < 79) ++column_;
    }
    void down() {
        if (row_ < 24) ++row_;
        else rows_.erase(rows_.begin()), rows_.emplace_back(80, " ");
    }
    void erase(int from, int to) {
        for (int c = from; c < to; ++c) rows_[row_][c] = " ";
    }
    static int clamp(int value, int most) { return value < 0 ? 0 : value > most ? most : value; }

    enum { TEXT, ESCAPE, ROW, COLUMN } state_ = TEXT;
    std::vector<std::vector<std::string>> rows_;
    int row_ = 0, column_ = 0;
    std::string character_;
    unsigned pending_ = 0, strange_ = 0;
};

// The VT52 has cursor addressing and erases, but no scroll region, no attributes and no
// colours: the pages are drawn in what it has, with nothing a VT52 would not take.
TEST(ViewerOnAPseudoTerminal, Vt52ShowsThePagesInItsOwnEscapes) {
    terminal_tests::PtyRun run(PAGEPAK_TERMINAL_DOCUMENT, {"TERM=vt52", "LANG=C.UTF-8"});
    ASSERT_TRUE(run.started());
    Vt52Screen screen;
    auto waitForPage = [&](unsigned top) {
        auto deadline = std::chrono::steady_clock::now() + terminal_tests::PROGRAM_DEADLINE;
        while (std::chrono::steady_clock::now() < deadline) {
            screen.feed(run.read(50));
            if (pageShown(screen.text(), top) && contains(screen.text(), STATUS_TEXT)) return true;
        }
        return false;
    };
    ASSERT_TRUE(waitForPage(0)) << screen.text();
    struct Step {
        const char* key;
        unsigned top;
    };
    const Step steps[] = {{"\033[6~", 24}, {"\033[B", 25}, {"\033[B", 26}, {"\033[A", 25}, {"\033[F", 179}, {"\033[H", 0}};
    for (const Step& step : steps) {
        run.type(step.key);
        EXPECT_TRUE(waitForPage(step.top)) << "the page should start at line " << step.top << ":\n" << screen.text();
    }
    EXPECT_EQ(screen.strange(), 0u) << "bytes a VT52 does not take";
    run.type("\033");
    EXPECT_EQ(run.waitForStatus(terminal_tests::PROGRAM_DEADLINE), 0);
    EXPECT_EQ(run.now().c_lflag, run.before().c_lflag);
    EXPECT_EQ(run.now().c_iflag, run.before().c_iflag);
}

// A terminal that curses cannot drive: the viewer says so under its own name and ends at
// once, rather than wait unseen for keys. /f does not need the screen and still works.
TEST(ViewerInTmux, AnUnusableTerminalEndsTheViewerAtOnce) {
    struct Case {
        const char* prefix;
        const char* shown;  // TERM as the message gives it
    };
    const Case cases[] = {
        {"env TERM=dumb", "dumb"}, {"env -u TERM", ""}, {"env TERM=", ""}, {"env TERM=no-such-terminal", "no-such-terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        Start start;
        start.prefix = c.prefix;
        ViewerRun run(start);
        EXPECT_EQ(run.waitForStatus(), 1) << run.tmux->capture();
        std::string message = std::string(PAGEPAK_TERMINAL_DOCUMENT) + ": the terminal (TERM=" + c.shown +
                              ") cannot show the viewer's screen";
        // The message is longer than a row: look for it across the rows.
        EXPECT_TRUE(run.tmux->waitFor([&](std::string screen) {
            std::erase(screen, '\n');
            return contains(screen, message);
        })) << run.tmux->capture();
        EXPECT_TRUE(run.terminalRestored());
    }
    Start start;
    start.prefix = "env TERM=dumb";
    start.arguments = "/f";
    ViewerRun run(start);
    EXPECT_EQ(run.waitForStatus(), 0) << run.tmux->capture();
    EXPECT_FALSE(run.dir.read("MANUAL20.TXT").empty());
    // Whatever the viewer wrote is on the screen before the shell's line that follows it.
    ASSERT_TRUE(run.waitForText("after the viewer")) << run.tmux->capture();
    EXPECT_FALSE(contains(run.tmux->capture(), "cannot show")) << run.tmux->capture();
}

// A terminal that only a TERMINFO folder describes, in each of the compiled formats (a
// number beyond 16 bits makes tic write 32-bit numbers), and one described nowhere but
// carried by the viewer (a bare container's xterm-256color): the first page, then Esc.
TEST(ViewerInTmux, TerminalsDescribedByATerminfoFolderOrCarried) {
    TempDir terminfo, empty;
    terminfo.write("folder.src",
                   "pagepak-wide|32-bit numbers,\n\tcolors#0x1000000, use=xterm-256color,\n"
                   "pagepak-legacy|16-bit numbers,\n\tuse=xterm,\n");
    ASSERT_EQ(terminal_tests::runProcess({"tic", "-x", "-o", terminfo.path(), terminfo.file("folder.src")}).status, 0);
    EXPECT_EQ(terminfo.read("p/pagepak-wide").substr(0, 2), "\x1E\x02");
    EXPECT_EQ(terminfo.read("p/pagepak-legacy").substr(0, 2), "\x1A\x01");
    const std::string cases[] = {
        "env TERMINFO=" + terminfo.path() + " TERM=pagepak-wide",
        "env TERMINFO=" + terminfo.path() + " TERM=pagepak-legacy",
        "env TERMINFO=" + empty.path() + " TERM=xterm-256color",
    };
    for (const std::string& prefix : cases) {
        SCOPED_TRACE(prefix);
        Start start;
        start.prefix = prefix;
        ViewerRun run(start);
        ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
        EXPECT_TRUE(run.waitForText(STATUS_TEXT)) << run.tmux->capture();
        run.tmux->keys({"Escape"});
        EXPECT_EQ(run.waitForStatus(), 0) << run.tmux->capture();
        EXPECT_TRUE(run.terminalRestored());
    }
}

// A damaged description is refused with the file and what is wrong with it.
TEST(ViewerInTmux, ADamagedDescriptionIsRefused) {
    TempDir terminfo;
    terminfo.write("cut.src", "pagepak-cut|cut short,\n\tuse=xterm,\n");
    ASSERT_EQ(terminal_tests::runProcess({"tic", "-o", terminfo.path(), terminfo.file("cut.src")}).status, 0);
    std::string whole = terminfo.read("p/pagepak-cut");
    ASSERT_GT(whole.size(), 100u);
    terminfo.write("p/pagepak-cut", whole.substr(0, whole.size() - 40));
    Start start;
    start.prefix = "env TERMINFO=" + terminfo.path() + " TERM=pagepak-cut";
    ViewerRun run(start);
    EXPECT_EQ(run.waitForStatus(), 1) << run.tmux->capture();
    std::string message = "(TERM=pagepak-cut) in " + terminfo.file("p/pagepak-cut") + " is damaged";
    EXPECT_TRUE(run.tmux->waitFor([&](std::string screen) {
        std::erase(screen, '\n');
        return contains(screen, message);
    })) << run.tmux->capture();
    EXPECT_TRUE(run.terminalRestored());
}

TEST(ViewerInTmux, EightColourTerminalShowsBrightTextBold) {
    Start start;
    start.term = "xterm";
    ViewerRun run(start);
    ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    ASSERT_TRUE(run.waitForText(STATUS_TEXT));
    PaneGrid grid = run.grid();
    // 1Fh: white (colour 7) made bright by bold, on blue; 71h: blue on light grey.
    PaneCell page = grid.at(1, 2);
    EXPECT_EQ(page.foreground, LIGHT_GREY);
    EXPECT_EQ(page.background, BLUE);
    EXPECT_TRUE(page.bold);
    PaneCell status = grid.at(24, 0);
    EXPECT_EQ(status.foreground, BLUE);
    EXPECT_EQ(status.background, LIGHT_GREY);
    EXPECT_FALSE(status.bold);
}

TEST(ViewerInTmux, StoppedAndContinuedItRedrawsTheScreen) {
    ViewerRun run;
    ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    run.tmux->keys({"NPage"});
    ASSERT_TRUE(run.waitForPage(24)) << run.tmux->capture();
    // Stopped from outside; meanwhile something else writes over the screen.
    ::kill(run.viewerPid(), SIGSTOP);
    {
        std::ofstream tty(run.tmux->paneTty());
        tty << "\x1b[2J\x1b[1;1Hwritten while the viewer was stopped" << std::flush;
    }
    ASSERT_TRUE(run.waitForText("written while the viewer was stopped"));
    // Continued, it puts its screen back without waiting for a key.
    ::kill(run.viewerPid(), SIGCONT);
    EXPECT_TRUE(run.waitForPage(24)) << run.tmux->capture();
    EXPECT_TRUE(run.waitForText(STATUS_TEXT)) << run.tmux->capture();
    // Ctrl-Z cannot reach it in raw mode; a SIGTSTP sent to a process group that no
    // shell controls (as here) is discarded by the system: the viewer carries on.
    ::kill(run.viewerPid(), SIGTSTP);
    run.tmux->keys({"NPage"});
    EXPECT_TRUE(run.waitForPage(48)) << run.tmux->capture();
    run.tmux->keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
    EXPECT_TRUE(run.terminalRestored());
}

TEST(ViewerInTmux, RedirectedKeysWithTheScreenOnTheTerminal) {
    // Keys as DOS reads redirected input (00h 51h is PgDn); the screen is still shown.
    // The input stays open until the test has seen the page (the file shown), as its end
    // would end the viewer.
    Start start;
    start.input = "{ printf '\\000\\121'; while [ ! -e shown ]; do sleep 0.02; done; }";
    ViewerRun run(start);
    EXPECT_TRUE(run.waitForPage(24)) << run.tmux->capture();
    run.dir.write("shown", "");
    // The end of the input is Esc: the viewer ends by itself.
    EXPECT_EQ(run.waitForStatus(), 0);
    EXPECT_TRUE(run.terminalRestored());
}

// Started with standard input closed: it reads as an empty input (whose end is Esc), as
// DOS reads NUL; no descriptor the viewer opens may stand in for it.
TEST(ViewerInTmux, ClosedStandardInputEndsTheViewer) {
    Start start;
    start.redirection = "<&-";
    ViewerRun run(start);
    EXPECT_EQ(run.waitForStatus(), 0) << run.tmux->capture();
    EXPECT_TRUE(run.terminalRestored());
    EXPECT_TRUE(run.waitForText("after the viewer")) << run.tmux->capture();
}

TEST(ViewerInTmux, CtrlLRepaintsTheWholeTerminal) {
    ViewerRun run;
    ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    // Something else writes over the screen behind the viewer's back.
    {
        std::ofstream tty(run.tmux->paneTty());
        tty << "\x1b[2J\x1b[5;5Hgarbage" << std::flush;
    }
    ASSERT_TRUE(run.waitForText("garbage"));
    run.tmux->keys({"C-l"});
    EXPECT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    EXPECT_TRUE(run.waitForText(STATUS_TEXT)) << run.tmux->capture();
    // 0Ch reached the viewer as an ordinary key: no prompt, no move.
    EXPECT_FALSE(contains(run.tmux->capture(), "Page:"));
}

TEST(ViewerInTmux, RedirectedOutputGetsThePromptBytes) {
    Start start;
    start.redirection = "> out.txt";
    ViewerRun run(start);
    ASSERT_TRUE(run.waitForPage(0)) << run.tmux->capture();
    run.tmux->keys({"3", "4", "Enter"});
    EXPECT_TRUE(run.waitForPage(3 * 24)) << run.tmux->capture();
    EXPECT_FALSE(contains(run.tmux->capture(), "Page:"));
    run.tmux->keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0);
    EXPECT_EQ(run.dir.read("out.txt"), messages::PAGE_PROMPT + "4");
    EXPECT_TRUE(run.terminalRestored());
}

TEST(ViewerInTmux, LocaleWithoutUtf8FallsBackToLineDrawing) {
    Start start;
    start.prefix = "env LC_ALL=C";
    ViewerRun run(start);
    ASSERT_TRUE(run.tmux->waitFor([](const std::string& s) { return contains(s, "PAGEPAK TEST MANUAL"); }))
        << run.tmux->capture();
    PaneGrid grid = run.grid();
    // The double-line corner and line become the terminal's single line-drawing ones,
    // which tmux reports as their Unicode characters; nothing is left blank.
    EXPECT_EQ(grid.at(0, 0).text, "\u250C");
    EXPECT_EQ(grid.at(0, 1).text, "\u2500");
    EXPECT_EQ(grid.text(1, 2, 19), "PAGEPAK TEST MANUAL");
    // xterm's line-drawing set has no arrows; curses shows its ASCII stand-ins.
    EXPECT_EQ(grid.text(24, 25, 2), "^v");
}

// No terminal at all (as under cron or CI): keys from standard input, prompt bytes to
// standard output, and the end of input ends the viewer.
TEST(ViewerWithoutTerminal, ReadsKeysFromStandardInput) {
    struct Case {
        const char* what;
        std::string input;
        std::string output;
        int status;
    };
    const Case cases[] = {
        {"page prompt, then the end of input", std::string("\0\x51", 2) + "34\r", messages::PAGE_PROMPT + "4", 0},
        {"Ctrl-C at the prompt", "3\x03", messages::PAGE_PROMPT, 128 + SIGINT},
        {"nothing at all", "", "", 0},
    };
    for (const Case& c : cases) {
        terminal_tests::ProcessResult result =
            terminal_tests::runProcess({PAGEPAK_TERMINAL_DOCUMENT}, c.input, {}, /*setsid=*/true);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.out, c.output) << c.what;
    }
}

// With no terminal, a signal that ends the program while lp has the printout ends lp too.
TEST(ViewerWithoutTerminal, ASignalWhilePrintingEndsTheSpoolerToo) {
    TempDir bin;
    bin.write("lp", SLEEPING_LP);
    ::chmod(bin.file("lp").c_str(), 0755);
    const std::string script =
        "printf y | \"$0\" /h > /dev/null & viewer=$!\n"
        "tries=0; while [ ! -s lp.pid ] && [ $tries -lt 1500 ]; do sleep 0.02; tries=$((tries + 1)); done\n"
        "kill -TERM $viewer; wait $viewer; echo \"status $?\"\n";
    terminal_tests::ProcessResult result = terminal_tests::runProcess(
        {"sh", "-c", script, PAGEPAK_TERMINAL_DOCUMENT}, "", {"PATH=" + bin.path() + ":/usr/bin:/bin"},
        /*setsid=*/true, bin.path());
    EXPECT_EQ(result.out, "status 143\n");
    EXPECT_TRUE(processGone(bin.read("lp.pid"))) << "lp is still running";
}

}  // namespace

namespace {

// Each code page's text, made into a document in that code page: in a UTF-8 locale the
// first row is the text itself; in the C locale it is ASCII, one character a column, with
// every ASCII character of the text where it stood and a letter for every letter.
TEST(ViewerInTmux, EachCodePageShowsItsOwnLetters) {
    for (const testing_support::CodePageText& page : testing_support::CODE_PAGE_TEXTS) {
        const std::string number = std::to_string(page.number);
        SCOPED_TRACE("code page " + number);
        const std::string text = testing_support::codePageText(PAGEPAK_FIXTURES, page.number);
        TempDir work;
        terminal_tests::ProcessResult built = terminal_tests::runProcess(
            {PAGEPAK_BUILDER, "--codepage", number, "-o", work.file("doc"), std::string(PAGEPAK_FIXTURES) + "/code_pages/" + number + ".txt"});
        ASSERT_EQ(built.status, 0);
        std::u32string characters;
        for (size_t at = 0; at < text.size();) {
            unsigned char c = static_cast<unsigned char>(text[at]);
            size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
            for (size_t i = 1; i < length; ++i) code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
            characters += code;
            at += length;
        }
        for (const char* locale : {"C.UTF-8", "C"}) {
            SCOPED_TRACE(locale);
            terminal_tests::PaneShell run(std::string("LC_ALL=") + locale + " " + work.file("doc"), 80, 25, "xterm-256color");
            const bool utf8 = std::string(locale) == "C.UTF-8";
            // Waited for until whole: the first row can be caught half drawn.
            std::string row;
            bool shown = run.tmux->waitFor([&](const std::string& screen) {
                std::vector<std::string> rows = screenRows(screen);
                row = rows.empty() ? "" : trimmed(rows[0]);
                return utf8 ? row == text : row.size() == characters.size();
            });
            ASSERT_TRUE(shown) << run.tmux->capture();
            for (size_t i = 0; !utf8 && i < row.size(); ++i) {
                unsigned char shownCharacter = static_cast<unsigned char>(row[i]);
                EXPECT_LT(shownCharacter, 0x80u) << "column " << i << ": " << row;
                if (characters[i] < 0x80) {
                    EXPECT_EQ(shownCharacter, characters[i]) << "column " << i << ": " << row;
                } else if (characters[i] >= 0xC0 && characters[i] < 0x500 && characters[i] != 0xD7 && characters[i] != 0xF7 &&
                           characters[i] != 0xDF) {  // a Latin, Greek or Cyrillic letter with a letter of its own
                    EXPECT_TRUE(std::isalpha(shownCharacter) || shownCharacter == '\'') << "column " << i << ": " << row;
                }
            }
            run.tmux->keys({"Escape"});
            EXPECT_EQ(run.waitForStatus(), 0);
        }
    }
}

}  // namespace
