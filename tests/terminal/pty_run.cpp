// A pseudo-terminal from posix_openpt, a child in a session of its own that takes its
// slave side as its controlling terminal.
#include "tests/terminal/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace terminal_tests {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Starts a program on a new pseudo-terminal and plays the user at its master side: read and
// readUntil take its output, type sends keys. The constructor returns early when a step fails,
// which leaves pid_ at -1 and started() false. The test holds the slave side open as well, and
// through it waitsToWrite looks at the queues and now() reads the modes. waitForStatus collects
// the child and stores its status, which tells the destructor whether there is still a process to
// kill.
PtyRun::PtyRun(const std::string& program, std::vector<std::string> environment) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) return;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(master_, TIOCSWINSZ, &size);
    // Kept open here, to read the terminal's modes after the program.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0 || ::tcgetattr(slave_, &before_) != 0) return;

    // Everything that allocates is done before the fork. The pointers refer to the strings' own
    // buffers, so the vector must not change once they are taken.
    environment.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Ignored signals stay ignored across exec, so the defaults are set here for the program
        // to react as it would from a shell.
        for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) ::signal(sig, SIG_DFL);
        ::setsid();
        int terminal = ::open(name, O_RDWR);
        if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0) ::_exit(126);
        for (int fd = 0; fd < 3; ++fd) ::dup2(terminal, fd);
        // When the descriptor is itself 0, 1 or 2 it is one of the standard streams and must stay
        // open.
        if (terminal > 2) ::close(terminal);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
}

PtyRun::~PtyRun() {
    // Without the pid check, kill would get -1, which means every process it may signal; a child
    // already collected is left alone, as its pid may be in use again.
    if (pid_ > 0 && status_ < 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

std::string PtyRun::read(int timeoutMs) {
    pollfd input{master_, POLLIN, 0};
    if (::poll(&input, 1, timeoutMs) <= 0) return {};
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

bool PtyRun::readUntil(const std::string& text) {
    auto deadline = Clock::now() + milliseconds(30000);  // generous, for a busy machine
    bool seen = false;
    while (Clock::now() < deadline) {
        // The search covers all output since the start, so a text split over two reads is found.
        // After that, 200 ms without a byte counts as quiet.
        std::string bytes = read(seen ? 200 : 100);
        if (bytes.empty() && seen) return true;
        output_ += bytes;
        seen = seen || output_.find(text) != std::string::npos;
    }
    return false;
}

void PtyRun::type(const std::string& bytes) {
    [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
}

bool PtyRun::waitsToWrite() {
    for (int look = 0; look < 2; ++look) {
        if (look > 0) std::this_thread::sleep_for(milliseconds(50));
        pollfd output{slave_, POLLOUT, 0};
        int unread = 0;
        // poll gives 0 only when the slave side has no room for output.
        if (::poll(&output, 1, 0) != 0 || ::ioctl(slave_, FIONREAD, &unread) != 0 || unread == 0) return false;
    }
    return true;
}

int PtyRun::waitForStatus(milliseconds limit) {
    auto deadline = Clock::now() + limit;
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // A program ended by SIGTERM, signal 15, gives 143.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (Clock::now() > deadline) return -1;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

termios PtyRun::now() const {
    termios mode{};
    ::tcgetattr(slave_, &mode);
    return mode;
}

}  // namespace terminal_tests
