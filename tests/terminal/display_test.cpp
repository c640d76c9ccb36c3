// The display on every terminal description this machine has, and on one that has
// cursor addressing and nothing else: each update (a first page, pages moved by lines
// either way, cleared rows, a page jump, a small window, a repaint) goes out without a
// control string the terminal lacks. The sanitizers' build also checks each expansion.
#include "platform/native/terminal/display.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/native/model_pc.h"
#include "tests/terminal/cursor_only_terminfo.h"
#include "tests/terminal/tmux.h"

namespace {

using terminal_tests::TempDir;

// A pseudo-terminal whose output a thread of its own collects, so that no update waits.
class CollectedPty {
public:
    CollectedPty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
            ::ptsname_r(master_, name, sizeof name) != 0)
            return;
        resize(80, 25);
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        reader_ = std::thread([this] {
            for (;;) {
                pollfd input{master_, POLLIN, 0};
                int ready = ::poll(&input, 1, 20);
                if (ready > 0) {
                    char buffer[4096];
                    ssize_t n = ::read(master_, buffer, sizeof buffer);
                    if (n > 0) output_.append(buffer, static_cast<size_t>(n));
                    if (n <= 0) return;
                } else if (done_) {
                    return;
                }
            }
        });
    }
    ~CollectedPty() {
        finish();
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    int slave() const { return slave_; }
    void resize(unsigned width, unsigned height) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(height);
        size.ws_col = static_cast<unsigned short>(width);
        ::ioctl(master_, TIOCSWINSZ, &size);
    }
    // Everything written, once the reader has taken it all.
    const std::string& finish() {
        done_ = true;
        if (reader_.joinable()) reader_.join();
        return output_;
    }

private:
    int master_ = -1, slave_ = -1;
    std::thread reader_;
    std::atomic<bool> done_{false};
    std::string output_;
};

// Rows of text (with double lines, which the C locale shows as line drawing), in 1Fh,
// and a status line in 71h; line `top` of a long text first, blank rows from blankFrom.
void fillPage(model::ModelPc& pc, unsigned top, unsigned blankFrom = 24) {
    uint16_t* memory = pc.activeMemory();
    for (unsigned r = 0; r < model::ROWS; ++r) {
        std::string text = r == 24 ? " Keys: PgDn PgUp Esc:Exit" : "";
        if (r < 24 && r < blankFrom) {
            char number[16];
            std::snprintf(number, sizeof number, "%03u", top + r);
            text = std::string("line ") + number + " \xC9\xCD\xCD\xBB of the text";
        }
        text.resize(model::COLUMNS, ' ');
        uint16_t attribute = r == 24 ? 0x7100 : 0x1F00;
        for (unsigned c = 0; c < model::COLUMNS; ++c)
            memory[r * model::COLUMNS + c] = static_cast<uint16_t>(attribute | static_cast<uint8_t>(text[c]));
    }
}

// The updates of a viewing session, on a display started on the terminal; what the
// terminal got, or "not started".
std::string drive(const char* locale) {
    ::setenv("LC_ALL", locale, 1);
    CollectedPty pty;
    bool started = false;
    {
        terminal::Display display;
        started = display.probe(pty.slave()) && display.start(pty.slave());
        if (started) {
            model::ScriptedPc pc;
            pc.cursorShape = 0x2000;  // no cursor, as the viewer has it
            struct Step {
                unsigned top, blankFrom;
            };
            // By a line, by three, back by two, rows cleared below the text, a page on.
            for (Step step : {Step{0, 24}, {1, 24}, {4, 24}, {2, 24}, {2, 9}, {26, 24}, {30, 24}}) {
                fillPage(pc, step.top, step.blankFrom);
                display.show(pc);
            }
            // A small window (with its notice), a large one (with a border), a repaint.
            pty.resize(60, 20);
            display.windowChanged(pty.slave());
            display.show(pc);
            fillPage(pc, 31);
            display.show(pc);
            pty.resize(100, 30);
            display.windowChanged(pty.slave());
            display.show(pc);
            display.requestRepaint();
            fillPage(pc, 35);
            display.show(pc);
            display.suspend();
            display.resume();
            display.show(pc);
            display.stop();
        }
    }
    ::unsetenv("LC_ALL");
    const std::string& output = pty.finish();
    return started ? output : "not started";
}

std::vector<std::string> terminfoEntries() {
    terminal_tests::ProcessResult listed = terminal_tests::runProcess({"toe", "-a"});
    std::vector<std::string> names;
    std::string line;
    for (char c : listed.out) {
        if (c != '\n') {
            line += c;
            continue;
        }
        std::string name = line.substr(0, line.find_first_of(" \t"));
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        line.clear();
    }
    return names;
}

// Where the output has "ESC [ digits ; digits" at `at`: the position after the digits,
// else npos.
size_t afterParameters(const std::string& output, size_t at) {
    if (output.compare(at, 2, "\x1b[") != 0) return std::string::npos;
    size_t end = at + 2;
    while (end < output.size() && (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';')) ++end;
    return end;
}

// Whether the output sets margins (ESC [ top ; bottom r).
bool setsScrollRegion(const std::string& output) {
    for (size_t at = output.find('\x1b'); at != std::string::npos; at = output.find('\x1b', at + 1)) {
        size_t end = afterParameters(output, at);
        if (end < output.size() && output[end] == 'r') return true;
    }
    return false;
}

// The output without its cursor addresses (ESC [ row ; column H).
std::string withoutAddresses(const std::string& output) {
    std::string rest;
    for (size_t at = 0; at < output.size();) {
        size_t end = afterParameters(output, at);
        if (end < output.size() && output[end] == 'H') {
            at = end + 1;
            continue;
        }
        rest += output[at++];
    }
    return rest;
}

bool hasCapability(const std::string& term, const std::string& name) {
    terminal_tests::ProcessResult shown = terminal_tests::runProcess({"infocmp", "-1", term});
    return shown.out.find("\t" + name + "=") != std::string::npos;
}

TEST(Display, EveryTerminalDescriptionHere) {
    std::vector<std::string> names = terminfoEntries();
    // Among them those that the issue found crashing: no scroll region.
    for (const char* needed : {"ansi", "vt52", "vt100", "xterm-256color"})
        ASSERT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed << " is not described here";
    unsigned withoutRegion = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ::setenv("TERM", name.c_str(), 1);
        bool addressable = hasCapability(name, "cup"), region = hasCapability(name, "csr");
        for (const char* locale : {"C.UTF-8", "C"}) {
            SCOPED_TRACE(locale);
            std::string output = drive(locale);
            if (!addressable) {
                EXPECT_EQ(output, "not started");
                continue;
            }
            EXPECT_NE(output, "not started");
            // The rows' text (their ASCII part) reached the terminal.
            EXPECT_NE(output.find("line 035"), std::string::npos);
            // (The detection of margins, on a terminal that scrolls with them.)
            if (name == "xterm-256color") {
                EXPECT_TRUE(setsScrollRegion(output));
            }
            if (!region) {
                EXPECT_FALSE(setsScrollRegion(output)) << "a scroll region was set";
            }
        }
        withoutRegion += addressable && !region;
    }
    EXPECT_GE(withoutRegion, 2u);
    ::unsetenv("TERM");
}

// Alternate scroll (the wheel as Up and Down) on a terminal of xterm's kind: on with the
// alternate screen, off before every leaving (the suspend in the session, the end) and
// in what a fault's handler sends; never on a terminal of another kind.
TEST(Display, AlternateScrollWhileTheScreenIsOurs) {
    const std::string on = "\033[?1007h", off = "\033[?1007l";
    for (auto [term, xtermKind] : {std::pair{"xterm-256color", true}, {"tmux-256color", true}, {"linux", false},
                                   {"vt100", false}}) {
        SCOPED_TRACE(term);
        ::setenv("TERM", term, 1);
        std::string output = drive("C.UTF-8");
        ASSERT_NE(output, "not started");
        std::vector<size_t> ons, offs;
        for (size_t at = output.find(on); at != std::string::npos; at = output.find(on, at + 1)) ons.push_back(at);
        for (size_t at = output.find(off); at != std::string::npos; at = output.find(off, at + 1)) offs.push_back(at);
        if (!xtermKind) {
            EXPECT_TRUE(ons.empty() && offs.empty());
            continue;
        }
        // Taken, left at the suspend, taken again, left at the end; text only while on.
        ASSERT_EQ(ons.size(), 2u);
        ASSERT_EQ(offs.size(), 2u);
        EXPECT_TRUE(ons[0] < offs[0] && offs[0] < ons[1] && ons[1] < offs[1]);
        EXPECT_LT(ons[0], output.find("line 000"));
        EXPECT_GT(offs[1], output.rfind("line 035"));

        CollectedPty pty;
        terminal::Display display;
        ASSERT_TRUE(display.probe(pty.slave()) && display.start(pty.slave()));
        std::string restore(display.restoreBytes(), display.restoreSize());
        EXPECT_NE(restore.find(off), std::string::npos) << "what a fault's handler sends";
    }
    ::unsetenv("TERM");
}

// A description with cursor addressing alone: nothing but addresses and text may go out.
TEST(Display, CursorAddressingAlone) {
    TempDir terminfo;
    ASSERT_TRUE(terminal_tests::compileCursorOnlyTerminfo(terminfo));
    ::setenv("TERMINFO", terminfo.path().c_str(), 1);
    ::setenv("TERM", terminal_tests::CURSOR_ONLY_TERM, 1);
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        std::string output = drive(locale);
        ASSERT_NE(output, "not started");
        EXPECT_NE(output.find("line 035"), std::string::npos);
        // Every escape an address; no other control byte but the line end the tty adds.
        for (char c : withoutAddresses(output)) {
            auto byte = static_cast<unsigned char>(c);
            EXPECT_FALSE(byte < 0x20 && byte != '\r' && byte != '\n') << "control byte " << +byte;
        }
    }
    ::unsetenv("TERM");
    ::unsetenv("TERMINFO");
}

}  // namespace
