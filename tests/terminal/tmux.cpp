// Driving tmux from a test: every command goes to this test's own server socket.
#include "tests/terminal/tmux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Runs the tmux command line as a child process and wraps it in a class that owns one private
// server, with a temporary directory class beside it. The Tmux methods build argument lists and
// pass them to Tmux::tmux, which adds the socket and configuration and hands over to runProcess;
// that returns the child's output and exit status. The constructor must set the socket name and
// configuration path before its first command, since each command uses both, and the destructor
// ends the server.
extern char** environ;

namespace terminal_tests {

namespace {

// Copies the test's environment without the variables that extra sets, then appends extra. Names
// are compared up to and including the equals sign, so TERM=xterm replaces TERM but leaves
// TERMINFO in place.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string item = *entry;
        bool replaced = false;
        for (const auto& added : extra)
            if (item.compare(0, added.find('=') + 1, added, 0, added.find('=') + 1) == 0) replaced = true;
        if (!replaced) result.push_back(item);
    }
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

// The result points into the strings' buffers and ends with the null that exec expects; the
// strings must outlive it unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& arguments, const std::string& input,
                         const std::vector<std::string>& environment, bool setsid, const std::string& directory) {
    int out[2], in[2];
    // Close-on-exec leaves the child only the copies made as descriptors 0 and 1. If it also held
    // the write end of its own input, it would never see that input end.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (setsid) flags |= POSIX_SPAWN_SETSID;
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<std::string> argv = arguments, envp = environmentWith(environment);
    auto argvPointers = pointers(argv), envPointers = pointers(envp);
    pid_t pid;
    // posix_spawnp returns the error number itself, hence strerror on the result and not on errno.
    int error = posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    if (error != 0) {
        ::close(in[1]);
        ::close(out[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    }
    // Feed standard input and read standard output together, so neither pipe fills up.
    ProcessResult result;
    size_t fed = 0;
    // With nothing to feed, closing at once lets the child read end of file; -1 marks the end as
    // closed for the loop.
    if (input.empty()) ::close(in[1]), in[1] = -1;
    // Runs until the output reaches its end, which comes when no process holds the write end any
    // more; only then is the child waited for.
    while (out[0] >= 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
        ::poll(fds, in[1] >= 0 ? 2 : 1, -1);
        if (in[1] >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = ::write(in[1], input.data() + fed, input.size() - fed);
            if (n > 0) fed += static_cast<size_t>(n);
            if (n < 0 || fed == input.size()) ::close(in[1]), in[1] = -1;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n > 0) result.out.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) ::close(out[0]), out[0] = -1;
        }
    }
    // A child may close its output while still reading input; closing this end lets it finish, or
    // the wait below could hang.
    if (in[1] >= 0) ::close(in[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

Tmux::Tmux(unsigned width, unsigned height, const std::string& term, const std::string& directory,
           const std::string& script) {
    // The process id separates test programs running side by side, the counter the servers within
    // one: the first is numbered 0, the next 1.
    static std::atomic<unsigned> count{0};
    socket_ = "pagepak-test-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
    // default-terminal must be in place before the pane exists, so it comes from a
    // configuration file; window-size may only be set once the session is there.
    std::string config = directory + "/tmux.conf";
    {
        // The inner block closes the file, so its text is written out before tmux reads it.
        std::ofstream file(config);
        file << "set -g default-terminal " << term << "\nset -g status off\nset -g escape-time 0\n";
    }
    config_ = config;
    // The lone semicolon is an argument that tmux takes as the separator between two commands, so
    // one call creates the session and sets its option.
    ProcessResult result = tmux({"new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height), "-c",
                                 directory, "-e", "LANG=C.UTF-8", "sh", script, ";", "set", "-g", "window-size", "manual"});
    started_ = result.status == 0;
}

Tmux::~Tmux() { tmux({"kill-server"}); }

ProcessResult Tmux::tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"tmux", "-u", "-L", socket_, "-f", config_});
    // The tmux client wants to know a terminal type even when it attaches to none.
    return runProcess(arguments, {}, {"TERM=xterm-256color", "LANG=C.UTF-8"});
}

void Tmux::keys(const std::vector<std::string>& names) {
    std::vector<std::string> arguments = {"send-keys", "-t", "0"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    tmux(arguments);
}

std::string Tmux::capture(bool escapes) {
    std::vector<std::string> arguments = {"capture-pane", "-p", "-N", "-t", "0"};
    if (escapes) arguments.push_back("-e");
    return tmux(arguments).out;
}

// tmux answers with one line such as "12 5 1": column 12, row 5, cursor shown.
Cursor Tmux::cursor() {
    std::istringstream answer(tmux({"display-message", "-p", "-t", "0", "#{cursor_x} #{cursor_y} #{cursor_flag}"}).out);
    Cursor cursor;
    int flag = 0;
    answer >> cursor.x >> cursor.y >> flag;
    cursor.visible = flag != 0;
    return cursor;
}

void Tmux::resize(unsigned width, unsigned height) {
    tmux({"resize-window", "-t", "0", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string Tmux::paneTty() {
    // The answer ends in a newline, which would make the path useless for open.
    std::string tty = tmux({"display-message", "-p", "-t", "0", "#{pane_tty}"}).out;
    while (!tty.empty() && (tty.back() == '\n' || tty.back() == ' ')) tty.pop_back();
    return tty;
}

bool Tmux::waitFor(const std::function<bool(const std::string&)>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The condition is tried before the clock is looked at, so it is tested at least once even
        // with a timeout of 0.
        if (condition(capture())) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pagepak-terminal-XXXXXX").string();
    // mkdtemp writes the name it chose over the X characters in place, so pattern holds the real
    // path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::read(const std::string& name) const {
    // A file that does not exist reads as an empty string; PaneShell polls for its status file on
    // that basis.
    std::ifstream file(this->file(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    // The stream closes on return, so a process started next finds the whole content.
    std::ofstream file(this->file(name), std::ios::binary);
    file << bytes;
}

}  // namespace terminal_tests
