// The pane's shell script, and what the test reads of the run: the status, the modes.
#include "tests/terminal/pane_shell.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

namespace terminal_tests {

// Runs a command line inside a tmux pane through a generated shell script and learns how it went
// from files that the script leaves in a temporary directory. The script writes its files in a
// fixed order, the status last, so once waitForStatus has returned a status, both mode listings
// are there for terminalRestored to compare. waitForProgramMode instead looks at the pane's
// terminal device itself, while the program runs.
PaneShell::PaneShell(const std::string& command, unsigned width, unsigned height, const std::string& term,
                     const std::string& setup) {
    // The status is saved directly after the command because stty would overwrite $?. The final
    // sleep keeps the pane alive, so its screen can still be captured.
    std::string script = setup +
                         "echo 'before the viewer'\n"
                         "stty -a > stty.before\n" +
                         command +
                         "\n"
                         "status=$?\n"
                         "stty -a > stty.after\n"
                         "echo $status > status\n"
                         "echo 'after the viewer'\n"
                         "exec sleep 600\n";
    dir.write("run.sh", script);
    tmux = std::make_unique<Tmux>(width, height, term, dir.path(), dir.file("run.sh"));
}

int PaneShell::waitForStatus(std::chrono::milliseconds limit) {
    for (auto deadline = std::chrono::steady_clock::now() + limit;;) {
        std::string status = dir.read("status");
        // The shell creates the file before echo fills it, so an empty read means not yet; stoi
        // stops at the newline after the number.
        if (!status.empty()) return std::stoi(status);
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool PaneShell::waitForProgramMode(std::chrono::milliseconds limit) {
    if (tty_.empty()) tty_ = tmux->paneTty();
    for (auto deadline = std::chrono::steady_clock::now() + limit;;) {
        termios mode{};
        // O_NOCTTY keeps the pane's terminal from becoming the test's own controlling terminal.
        int fd = ::open(tty_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        bool read = fd >= 0 && ::tcgetattr(fd, &mode) == 0;
        if (fd >= 0) ::close(fd);
        if (read && !(mode.c_lflag & (ECHO | ICANON))) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

::testing::AssertionResult PaneShell::terminalRestored() const {
    std::string before = dir.read("stty.before"), after = dir.read("stty.after");
    if (before.empty()) return ::testing::AssertionFailure() << "the shell noted no modes before the program";
    if (after.empty()) return ::testing::AssertionFailure() << "the shell noted no modes after the program";
    if (after != before)
        return ::testing::AssertionFailure() << "the terminal's modes after the program:\n"
                                             << after << "differ from those before it:\n"
                                             << before;
    return ::testing::AssertionSuccess();
}

}  // namespace terminal_tests
