// A program started by the shell of a tmux pane, which notes the terminal's modes
// (stty -a) before and after it and then its exit status: how the runs under tmux and
// under Wine start a program in a terminal, wait for it to end and look at what it left.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/terminal/tmux.h"

namespace terminal_tests {

// How long a test waits for a program to get somewhere: generous, as the machine may be
// busy with builds and with other tests running alongside.
inline constexpr std::chrono::milliseconds PROGRAM_DEADLINE{30000};

class PaneShell {
public:
    // The pane's shell runs setup, prints "before the viewer", notes `stty -a` in
    // stty.before, runs the command line, notes `stty -a` in stty.after and the exit
    // status in the file status, prints "after the viewer" and waits.
    PaneShell(const std::string& command, unsigned width, unsigned height, const std::string& term,
              const std::string& setup = {});

    // The exit status the shell saw; -1 when the program has not ended within the limit.
    int waitForStatus(std::chrono::milliseconds limit = PROGRAM_DEADLINE);
    // Waits until the pane's terminal is in a program's mode (neither echo nor line
    // editing): keys sent from then on go to the program, where before they would have
    // been echoed and held as a line for the shell.
    bool waitForProgramMode(std::chrono::milliseconds limit = PROGRAM_DEADLINE);
    // The terminal's modes after the program as the shell had them before it.
    ::testing::AssertionResult terminalRestored() const;

    TempDir dir;
    std::unique_ptr<Tmux> tmux;

private:
    std::string tty_;
};

}  // namespace terminal_tests
