// The printer of the native viewer: the system's print spooler, lp, fed through a pipe.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include "format/message.h"
#include "platform/native/model_pc.h"

namespace host {

// Descriptors that a wait on lp watches besides lp's pipe: one that becomes readable when
// a signal comes, and the terminal where a Ctrl-C may be typed; -1 for none.
struct WatchedDescriptors {
    int wake = -1, keys = -1;
};

// What the sink needs from the rest of the program while lp runs: a signal, or a Ctrl-C,
// that asks the program to end must not leave it waiting for lp, and must end lp too.
class SpoolerWatch {
public:
    // lp is about to start: from now on an ending signal is to wake the descriptor given
    // rather than end the program at once.
    virtual WatchedDescriptors starting() = 0;
    // A watched descriptor is ready: true when the program is asked to end.
    virtual bool endRequested() = 0;
    // lp has been ended: ends the program as it was asked.
    [[noreturn]] virtual void end() = 0;

protected:
    ~SpoolerWatch() = default;
};

// The printer: the system's spooler `lp`, started without a shell at the first byte, its
// standard input a pipe. The job is complete when the whole document (jobSize bytes) has
// been handed over: then the pipe is closed and lp's exit status decides whether that last
// write succeeded. A spooler that cannot be started, or that has ended or fails before the
// job is complete, fails the write at hand. lp runs in a process group of its own; every
// wait on it (a full pipe, its exit) also watches for signals and Ctrl-C, and one that
// asks the program to end ends lp's whole group first.
class SpoolerSink : public model::ByteSink {
public:
    SpoolerSink() = default;
    SpoolerSink(const SpoolerSink&) = delete;
    SpoolerSink& operator=(const SpoolerSink&) = delete;
    ~SpoolerSink() { finish(); }

    void setJobSize(uint64_t bytes) { jobSize_ = bytes; }
    void setWatch(SpoolerWatch* watch) { watch_ = watch; }  // nullptr: none
    bool write(const uint8_t* bytes, size_t count) override;
    // Closes the pipe and waits for lp if it is running. True unless a spooler that was
    // started failed in a way no write has reported yet.
    bool finish();
    const char* failure() const override { return failure_.c_str(); }  // what went wrong, if anything

private:
    bool start();
    bool awaitSpooler();  // closes the pipe, reaps lp; true when it exited with status 0
    bool send(const uint8_t* bytes, size_t count);  // into the pipe; false with errno set
    // Waits up to timeoutMs (-1: without a limit) for fd to be ready for events, or for a
    // signal; a signal that asks the program to end ends lp and the program here.
    void waitFor(int fd, short events, int timeoutMs);
    [[noreturn]] void stopForSignal();

    uint64_t jobSize_ = 0, sent_ = 0;
    int pipe_ = -1;
    pid_t spooler_ = -1;  // also lp's process group
    bool failed_ = false, reported_ = false;
    format::Message failure_;
    SpoolerWatch* watch_ = nullptr;
    WatchedDescriptors watched_;
};

}  // namespace host
