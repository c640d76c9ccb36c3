// Running DOSBox headless over a batch of launcher runs, and reading the captures back.
#include "dosbox_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dosbox {

namespace {

// The constructor stores the launcher under this name and runAll() starts each batch line with it,
// so both have to use this constant.
constexpr const char* LAUNCHER = "RUN.COM";

// Zero-padded names link a run to its files: numbered("K", 7, "KEY") gives K007.KEY. runAll()
// builds the names for the batch and capture() builds them again from the run number, so the
// prefixes and extensions must match in both places.
std::string numbered(const char* prefix, size_t run, const char* extension) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03zu.%s", prefix, run, extension);
    return name;
}

// The flush pushes the buffered bytes out, so a failed open, a failed write and a full disk all
// show up in the stream's state and end in the same exception.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// Does no range check of its own. capture() calls it only after it has found the file to be
// exactly FILE_SIZE bytes long.
std::vector<uint8_t> slice(const std::string& bytes, uint32_t offset, uint32_t count) {
    return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + count);
}

// No sound, no mouse, no expanded memory: only what the runs need, as fast as it goes.
std::string configuration(const std::string& machine) {
    return "[sdl]\noutput=surface\nautolock=false\n"
           "[dosbox]\nmachine=" + machine + "\nmemsize=16\n"
           "[render]\nframeskip=10\n"
           "[cpu]\ncore=normal\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\nmididevice=none\n"
           "[dos]\nxms=false\nems=false\numb=false\nkeyboardlayout=none\n"
           "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n";
}

}  // namespace

bool installed() {
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "/usr/bin:/bin";
    // With "/a:/b" the entries start at 0 and 3; the last one sets start to 6, past the size of 5,
    // and the loop ends. The <= still lets an empty string or a trailing colon be looked at once.
    for (size_t start = 0; start <= paths.size();) {
        size_t end = paths.find(':', start);
        if (end == std::string::npos) end = paths.size();
        std::string candidate = paths.substr(start, end - start) + "/dosbox";
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

uint16_t Capture::cell(const std::vector<uint8_t>& memory, unsigned row, unsigned column) {
    // Two bytes a cell, 80 cells a row: row 24, column 79 is at byte 3998. The at() calls throw on
    // a memory vector that is too short, such as the empty ones of an absent capture.
    size_t at = (row * 80 + column) * 2;
    return static_cast<uint16_t>(memory.at(at) | memory.at(at + 1) << 8);
}

Session::Session(std::string machine) : machine_(std::move(machine)) {
    // A launcher that cannot be opened reads as an empty string, so the one test below covers both
    // a missing and an empty file.
    std::ifstream launcher(PAGEPAK_DOS_LAUNCHER, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(launcher)), std::istreambuf_iterator<char>());
    if (bytes.empty()) throw std::runtime_error("no test launcher at " PAGEPAK_DOS_LAUNCHER);
    addFile(LAUNCHER, bytes);
}

void Session::addFile(const std::string& name, const std::string& bytes) {
    writeFile(directory_.path() + "/" + name, bytes);
}

void Session::addDirectory(const std::string& name) {
    std::string path = directory_.path() + "/" + name;
    if (::mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + path);
}

// The returned index is also the number in the run's file names, so runs may only be appended,
// never removed or reordered.
size_t Session::add(const Run& run) {
    runs_.push_back(run);
    return runs_.size() - 1;
}

// Writes the key files, the batch and the configuration first, then starts DOSBox and waits for
// it. The time limit covers the whole batch, not each run, and capture() has something to read
// only after this call.
bool Session::runAll(unsigned timeoutSeconds) {
    // DOS wants CR LF in a batch file; EXIT at its end closes DOSBox (a batch started from
    // the command line does not come back to the next one).
    std::string batch = "@ECHO OFF\r\n";
    for (size_t i = 0; i < runs_.size(); ++i) {
        const Run& run = runs_[i];
        addFile(numbered("K", i, "KEY"), run.keys);
        // Run 0 of MANUAL.EXE with a snapshot at key 1 becomes "RUN.COM C000.CAP - 1 MANUAL.EXE <
        // K000.KEY". The "-" holds the printer file's place, so that the arguments after it keep
        // their positions.
        batch += std::string(LAUNCHER) + " " + numbered("C", i, "CAP") + " " +
                 (run.capturePrinter ? numbered("P", i, "PRN") : std::string("-")) + " " +
                 std::to_string(run.snapshotAt) + " " + run.program;
        if (!run.tail.empty()) batch += " " + run.tail;
        batch += " < " + numbered("K", i, "KEY");
        if (run.captureOutput) batch += " > " + numbered("O", i, "OUT");
        batch += "\r\n";
    }
    batch += "EXIT\r\n";
    addFile("ALL.BAT", batch);
    const std::string config = directory_.path() + "/dosbox.conf";
    writeFile(config, configuration(machine_));
    const std::string log = directory_.path() + "/dosbox.log";

    pid_t child = ::fork();
    if (child < 0) {
        problem_ = std::string("cannot fork: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        // Both files are opened before any descriptor is replaced. On failure _exit leaves at
        // once, without running the exit handlers or flushing the stdio buffers copied from the
        // test process.
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // Headless, and with its own home so that it writes no configuration elsewhere.
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("HOME", directory_.path().c_str(), 1);
        // timeout sends TERM after this many seconds, and KILL two seconds later if DOSBox is
        // still there.
        std::string seconds = std::to_string(timeoutSeconds);
        std::string mount = "mount c " + directory_.path();
        ::execlp("timeout", "timeout", "-k", "2", seconds.c_str(), "dosbox", "-conf", config.c_str(), "-noconsole",
                 "-c", mount.c_str(), "-c", "c:", "-c", "ALL.BAT", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // A signal to the test process can interrupt the wait; it is then repeated, so that status
    // holds the child's real end.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::ifstream logFile(log);
    std::string logText((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // 124 is timeout's own status for a time that ran out, and 137 is 128 + 9, an end by KILL.
        // Other values, such as 127 when timeout could not be executed, are reported as they are.
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        problem_ = code == 124 || code == 137 ? "DOSBox (" + machine_ + ") did not finish within " +
                                                    std::to_string(timeoutSeconds) + " s"
                                              : "DOSBox (" + machine_ + ") ended with status " + std::to_string(code);
        problem_ += "; its log:\n" + logText;
        return false;
    }
    return true;
}

// A missing file, one of the wrong size or one without the magic gives a Capture with present
// false, which callers must test before they use the rest.
Capture Session::capture(size_t run) const {
    Capture capture;
    std::string bytes = file(numbered("C", run, "CAP"));
    // The local variable does not hide the scope of the same name here: a name before :: is looked
    // up among namespaces and types only.
    if (bytes.size() != capture::FILE_SIZE) return capture;
    std::memcpy(&capture.header, bytes.data(), sizeof capture.header);
    if (std::memcmp(capture.header.magic, capture::MAGIC, sizeof capture::MAGIC) != 0) return capture;
    capture.present = true;
    capture.colourText = slice(bytes, capture::COLOUR_TEXT_OFFSET, capture::TEXT_BYTES);
    capture.monoText = slice(bytes, capture::MONO_TEXT_OFFSET, capture::TEXT_BYTES);
    capture.colourSnapshot = slice(bytes, capture::COLOUR_SNAPSHOT_OFFSET, capture::SNAPSHOT_BYTES);
    capture.monoSnapshot = slice(bytes, capture::MONO_SNAPSHOT_OFFSET, capture::SNAPSHOT_BYTES);
    // Runs that did not ask for these files have none, and the strings stay empty.
    capture.output = file(numbered("O", run, "OUT"));
    capture.printer = file(numbered("P", run, "PRN"));
    return capture;
}

std::string Session::file(const std::string& name) const {
    return testing_support::readFile(directory_.path() + "/" + name);
}

}  // namespace dosbox
