// The viewer on a terminal that stops reading its output (a stalled emulator, a stopped
// ssh session): an ending signal must still end it, and give the terminal's modes back.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <thread>

#include "tests/terminal/pty_run.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using terminal_tests::PtyRun;

TEST(ViewerOnAStalledTerminal, AnEndingSignalEndsItAndGivesTheModesBack) {
    struct Case {
        const char* name;
        int signal;
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyRun run(PAGEPAK_TERMINAL_DOCUMENT, {"TERM=xterm-256color", "LANG=C.UTF-8"});
        ASSERT_TRUE(run.started());
        // The key help on the status line, drawn after the page.
        ASSERT_TRUE(run.readUntil("Esc:Exit"));
        // From here the terminal's output is not read. PgDn and PgUp in turn each need a
        // whole page drawn, until the output has filled the terminal's buffers and the
        // viewer waits to write the rest of a screen.
        bool waiting = false;
        auto deadline = Clock::now() + milliseconds(20000);
        for (int key = 0; !waiting && Clock::now() < deadline; ++key) {
            run.type(key % 2 == 0 ? "\033[6~" : "\033[5~");
            std::this_thread::sleep_for(milliseconds(20));
            waiting = run.waitsToWrite();
        }
        ASSERT_TRUE(waiting) << "the viewer never waited to write";

        ::kill(run.pid(), c.signal);
        int status = run.waitForStatus(milliseconds(5000));
        EXPECT_EQ(status, 128 + c.signal) << "the viewer should end by the signal although its terminal takes no output";
        if (status < 0) continue;
        // The modes as they were: lines and echo again. The screen's restore bytes could
        // not all go out (nothing reads them), but no wait for them kept it from ending.
        termios before = run.before(), after = run.now();
        EXPECT_TRUE(after.c_lflag & ICANON);
        EXPECT_TRUE(after.c_lflag & ECHO);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
    }
}

}  // namespace
