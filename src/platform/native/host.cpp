// The native viewer's devices: fd 1, the current directory, lp through a pipe, fd 0.
#include "platform/native/host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/frame.h"
#include "format/file_bytes.h"

extern char** environ;

namespace host {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr int INTERRUPTED_STATUS = 128 + SIGINT;  // what a shell shows for a Ctrl-C'd program

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// A descriptor at 3 or above, so that the pipe can never stand in for a closed standard
// descriptor of this process or of the spooler.
int aboveStandard(int fd) {
    if (fd > 2) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "lp exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("lp was ended by signal ") + std::to_string(WTERMSIG(status));
    return "lp ended abnormally";
}

}  // namespace

bool loadOwnDocument(model::ModelPc& pc, const char* programName) {
    format::CheckResult checked = format::checkContainerFile("/proc/self/exe");
    if (!checked.ok()) {
        std::fprintf(stderr, "%s: %s; rebuild the file with pagepak\n", programName, checked.error.c_str());
        return false;
    }
    pc.setDocument(std::move(checked.document.header), std::move(checked.document.records));
    return true;
}

void setCommandTail(model::ModelPc& pc, int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    pc.setArguments(arguments);
}

bool DescriptorSink::write(const uint8_t* bytes, size_t count) { return writeAll(fd_, bytes, count); }

bool SpoolerSink::start() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = std::string("cannot make a pipe for lp: ") + std::strerror(errno);
        return false;
    }
    int readEnd = aboveStandard(ends[0]), writeEnd = aboveStandard(ends[1]);
    if (readEnd < 0 || writeEnd < 0) {
        failure_ = std::string("cannot make a pipe for lp: ") + std::strerror(errno);
        if (readEnd >= 0) ::close(readEnd);
        if (writeEnd >= 0) ::close(writeEnd);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, readEnd, 0);
    // lp announces its request id on standard output, which carries only the viewer's own
    // messages; its complaints still reach standard error.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // This process ignores SIGPIPE, and ignored signals stay ignored across exec.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    char name[] = "lp";
    char* arguments[] = {name, nullptr};
    pid_t pid;
    int error = posix_spawnp(&pid, name, &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(readEnd);
    if (error != 0) {
        ::close(writeEnd);
        failure_ = std::string("cannot start lp: ") + std::strerror(error);
        return false;
    }
    spooler_ = pid;
    pipe_ = writeEnd;
    sent_ = 0;
    return true;
}

bool SpoolerSink::awaitSpooler() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (spooler_ < 0) return true;
    int status = 0;
    pid_t reaped;
    do reaped = ::waitpid(spooler_, &status, 0);
    while (reaped < 0 && errno == EINTR);
    spooler_ = -1;
    if (reaped < 0) {
        failure_ = std::string("cannot wait for lp: ") + std::strerror(errno);
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    failure_ = describeStatus(status);
    return false;
}

bool SpoolerSink::write(const uint8_t* bytes, size_t count) {
    // A failed spooler has lost the job; nothing written after it would be printed.
    if (failed_) return false;
    auto fail = [this] {
        failed_ = reported_ = true;
        return false;
    };
    if (spooler_ < 0 && !start()) return fail();

    int status = 0;
    if (::waitpid(spooler_, &status, WNOHANG) == spooler_) {
        spooler_ = -1;
        awaitSpooler();
        failure_ = describeStatus(status) + " before the printout was complete";
        return fail();
    }
    if (!writeAll(pipe_, bytes, count)) {
        // EPIPE: lp has closed its input. Its exit status says why.
        std::string cause = std::strerror(errno);
        if (awaitSpooler()) failure_ = "lp stopped reading the printout (" + cause + ")";
        return fail();
    }
    sent_ += count;
    // The last byte of the document: lp has the whole job and decides now, while the
    // viewer can still report a failure as a failed write.
    if (jobSize_ != 0 && sent_ >= jobSize_ && !awaitSpooler()) return fail();
    return true;
}

bool SpoolerSink::finish() {
    if (pipe_ >= 0 || spooler_ >= 0) {
        if (!awaitSpooler()) failed_ = true;
    }
    return !(failed_ && !reported_);
}

uint8_t DescriptorKeys::nextByte() {
    while (!ended_) {
        uint8_t byte;
        ssize_t n = ::read(fd_, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        ended_ = true;
    }
    return ESC;
}

void connectDevices(model::ModelPc& pc, Devices& devices) {
    ::signal(SIGPIPE, SIG_IGN);
    pc.stdoutIsConsole = false;
    pc.stdoutSink = &devices.standardOutput;
    // A printout is every record's text and CR LF: each record's bytes plus one.
    const uint8_t* lineCount = &pc.header[layout::LINE_COUNT_OFFSET];
    devices.printer.setJobSize(pc.records.size() + (lineCount[0] | lineCount[1] << 8));
    pc.printer = &devices.printer;
    pc.keys = &devices.keys;
}

void runViewerCore(model::ModelPc& pc) {
    pc.run(runProgram);
}

int finish(model::ModelPc& pc, Devices& devices, const char* programName) {
    if (!devices.printer.finish()) {
        std::fprintf(stderr, "%s: printing failed: %s\n", programName, devices.printer.failure().c_str());
        return 1;
    }
    if (pc.ending == model::Ending::CtrlBreak) {
        // End as interrupted, so a calling script stops as it would for any Ctrl-C'd
        // program; the terminal has been given back by now.
        ::signal(SIGINT, SIG_DFL);
        ::raise(SIGINT);
        return INTERRUPTED_STATUS;
    }
    return pc.returnCode;
}

}  // namespace host
