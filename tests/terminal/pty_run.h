// The viewer on a pseudo-terminal of the test's own: its output read (or, to stall it,
// not read) from the master side, keys typed there, and the modes it leaves on the
// terminal read back from the slave side.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

namespace terminal_tests {

class PtyRun {
public:
    // program started on the slave side of a new 80 x 25 pseudo-terminal, as its
    // controlling terminal and its standard input, output and error, with only the
    // given environment (PATH added).
    PtyRun(const std::string& program, std::vector<std::string> environment);
    ~PtyRun();
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // What the program wrote that arrives within timeoutMs (empty: nothing).
    std::string read(int timeoutMs);
    // Reads until the output holds text, and then until it has been quiet for a while
    // (the rest of that screen); false when the text does not come within 10 s.
    bool readUntil(const std::string& text);
    void type(const std::string& bytes);

    // Whether the program waits to write: the terminal takes no more output, and keys
    // wait unread behind it, seen twice a little apart.
    bool waitsToWrite();

    // The exit status as a shell gives it (128 + a signal), once the program has ended
    // within the time; -1 when it has not (it is killed at the end of the test).
    int waitForStatus(std::chrono::milliseconds limit);

    // The slave side's modes before the program started, and now.
    const termios& before() const { return before_; }
    termios now() const;

private:
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    termios before_{};
    std::string output_;
};

}  // namespace terminal_tests
