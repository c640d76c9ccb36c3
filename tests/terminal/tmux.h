// A tmux server of the test's own (its own socket), a pane of a chosen size running a
// script, keys sent to it and its screen read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace terminal_tests {

struct ProcessResult {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out;
};

// Runs a program (searched on PATH) with extra environment entries; collects its
// standard output. setsid: in a new session, without a controlling terminal.
ProcessResult runProcess(const std::vector<std::string>& arguments, const std::string& input = {},
                         const std::vector<std::string>& environment = {}, bool setsid = false,
                         const std::string& directory = {});

struct Cursor {
    unsigned x = 0, y = 0;
    bool visible = false;
};

class Tmux {
public:
    // A detached session of width x height whose pane runs `sh script` in directory,
    // with TERM=term inside the pane.
    Tmux(unsigned width, unsigned height, const std::string& term, const std::string& directory,
         const std::string& script);
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    bool started() const { return started_; }
    // tmux send-keys names: NPage, Home, Escape, C-c, digits ...
    void keys(const std::vector<std::string>& names);
    // The screen as text, rows joined by newlines (trailing blanks kept: -N); with escapes,
    // the SGR sequences tmux uses to describe the cells (-e).
    std::string capture(bool escapes = false);
    Cursor cursor();
    void resize(unsigned width, unsigned height);
    // The pane's terminal device, for writing to the screen behind the program's back.
    std::string paneTty();
    // Polls the screen text until the condition holds (true) or about 30 s pass (false):
    // generous, for a machine busy with other tests.
    bool waitFor(const std::function<bool(const std::string&)>& condition, int timeoutMs = 30000);

    ProcessResult tmux(std::vector<std::string> arguments);

private:
    std::string socket_, config_ = "/dev/null";
    bool started_ = false;
};

// A fresh directory under the system's temporary directory, removed with its files.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string read(const std::string& name) const;  // empty when missing
    void write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

}  // namespace terminal_tests
