// The printer of the native viewer: the system's print spooler, lp, fed through a pipe.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>

#include "platform/native/model_pc.h"

namespace host {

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
    std::string failure() const override { return failure_; }  // what went wrong, if anything

private:
    bool start();
    bool awaitSpooler();  // closes the pipe, reaps lp; true when it exited with status 0

    uint64_t jobSize_ = 0, sent_ = 0;
    int pipe_ = -1;
    pid_t spooler_ = -1;
    bool failed_ = false, reported_ = false;
    std::string failure_;
};

}  // namespace host
