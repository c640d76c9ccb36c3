// The native viewer's wiring: its own document, its arguments, and the process's standard
// output, current directory, print spooler and standard input as the model PC's devices.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>

#include "platform/native/model_pc.h"

namespace host {

// Checks the document at the end of this program's own file (/proc/self/exe) and loads it
// into pc. A missing or damaged document is reported on standard error in one line, naming
// what is wrong; then the result is false.
bool loadOwnDocument(model::ModelPc& pc, const char* programName);

// The command tail from the arguments, as COMMAND.COM builds it.
void setCommandTail(model::ModelPc& pc, int argc, char** argv);

// Writes to a file descriptor; a write that the system refuses fails.
class DescriptorSink : public model::ByteSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    bool write(const uint8_t* bytes, size_t count) override;

private:
    int fd_;
};

// The printer: the system's spooler `lp`, started without a shell at the first byte, its
// standard input a pipe. The job is complete when the whole document (jobSize bytes) has
// been handed over: then the pipe is closed and lp's exit status decides whether that last
// write succeeded. A spooler that cannot be started, or that has ended or fails before the
// job is complete, fails the write at hand.
class SpoolerSink : public model::ByteSink {
public:
    SpoolerSink() = default;
    SpoolerSink(const SpoolerSink&) = delete;
    SpoolerSink& operator=(const SpoolerSink&) = delete;
    ~SpoolerSink() override { finish(); }

    void setJobSize(uint64_t bytes) { jobSize_ = bytes; }
    bool write(const uint8_t* bytes, size_t count) override;
    // Closes the pipe and waits for lp if it is running. True unless a spooler that was
    // started failed in a way no write has reported yet.
    bool finish();
    const std::string& failure() const { return failure_; }  // what went wrong, if anything

private:
    bool start();
    bool awaitSpooler();  // closes the pipe, reaps lp; true when it exited with status 0

    uint64_t jobSize_ = 0, sent_ = 0;
    int pipe_ = -1;
    pid_t spooler_ = -1;
    bool failed_ = false, reported_ = false;
    std::string failure_;
};

// Keys from a file descriptor as raw bytes, as DOS reads redirected input; once the input
// has ended (or cannot be read) every read gives Esc, so the viewer always ends.
class DescriptorKeys : public model::KeySource {
public:
    explicit DescriptorKeys(int fd) : fd_(fd) {}
    uint8_t nextByte() override;

private:
    int fd_;
    bool ended_ = false;
};

// The process's devices, standing in for DOS's.
struct Devices {
    DescriptorSink standardOutput{1};
    SpoolerSink printer;
    DescriptorKeys keys{0};
};

// Standard output (handle 1) to fd 1, the printer (handle 4) to lp, files in the current
// directory, keys from fd 0. A broken pipe makes a write fail rather than end the process.
void connectDevices(model::ModelPc& pc, Devices& devices);

// Runs the viewer core on pc until the process ends.
void runViewerCore(model::ModelPc& pc);

// Ends the printing, if any, and gives the exit status: the program's return code, 130
// when Ctrl-C ended it as DOS's handler would, 1 when the spooler failed unnoticed.
int finish(model::ModelPc& pc, Devices& devices, const char* programName);

}  // namespace host
