// Printing through lp: started without a shell at the first byte, fed through a pipe, and
// judged by its exit status once it has the whole document.
#include "platform/native/spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/native/system/system.h"

namespace host {

namespace {

// A descriptor at 3 or above, so that the pipe can never stand in for a closed standard
// descriptor of this process or of the spooler.
int aboveStandard(int fd) {
    if (fd > 2) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

// How long lp has to end after SIGTERM before it gets SIGKILL.
constexpr int TERMINATE_GRACE_MS = 1000;

// How lp ended, into said (a message made in its place, not copied there).
format::Message& describeStatus(int status, format::Message& said) {
    if (WIFEXITED(status)) (said = "lp exited with status ").number(static_cast<unsigned>(WEXITSTATUS(status)));
    else if (WIFSIGNALED(status)) (said = "lp was ended by signal ").number(static_cast<unsigned>(WTERMSIG(status)));
    else said = "lp ended abnormally";
    return said;
}

}  // namespace

bool SpoolerSink::start() {
    int ends[2] = {-1, -1};
    const bool piped = ::pipe2(ends, O_CLOEXEC) == 0;
    int readEnd = piped ? aboveStandard(ends[0]) : -1, writeEnd = piped ? aboveStandard(ends[1]) : -1;
    if (readEnd < 0 || writeEnd < 0) {
        (failure_ = "cannot make a pipe for lp: ") += std::strerror(errno);
        if (readEnd >= 0) ::close(readEnd);
        if (writeEnd >= 0) ::close(writeEnd);
        return false;
    }

    if (watch_) watched_ = watch_->starting();
    // lp announces its request id on standard output, which carries only the viewer's own
    // messages; its complaints still reach standard error. This process ignores SIGPIPE,
    // and ignored signals would stay ignored in lp. A group of its own: the job (lp and
    // whatever it starts) can be ended as a whole, and a signal the terminal sends to this
    // program's group does not reach it.
    sys::SpawnSetup setup;
    setup.input = readEnd;
    setup.output = "/dev/null";
    setup.defaultSigpipe = true;
    setup.ownGroup = true;
    char name[] = "lp";
    char* arguments[] = {name, nullptr};
    int pid = sys::spawn(name, arguments, setup);
    ::close(readEnd);
    if (pid < 0) {
        ::close(writeEnd);
        (failure_ = "cannot run lp: ") += std::strerror(-pid);
        return false;
    }
    spooler_ = pid;
    // Writes that do not block, so that a full pipe is waited for where signals are seen.
    ::fcntl(writeEnd, F_SETFL, ::fcntl(writeEnd, F_GETFL) | O_NONBLOCK);
    pipe_ = writeEnd;
    sent_ = 0;
    return true;
}

void SpoolerSink::waitFor(int fd, short events, int timeoutMs) {
    pollfd fds[3] = {{fd, events, 0}, {watched_.wake, POLLIN, 0}, {watched_.keys, POLLIN, 0}};
    int ready = ::poll(fds, 3, timeoutMs);
    // A terminal that has hung up stays "ready" for good: it is watched no more (the
    // hang-up's own signal ends the program).
    if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) watched_.keys = -1;
    bool woken = (ready < 0 && errno == EINTR) || (ready > 0 && (fds[1].revents | fds[2].revents));
    if (woken && watch_ && watch_->endRequested()) stopForSignal();
}

void SpoolerSink::stopForSignal() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (spooler_ > 0) {
        ::kill(-spooler_, SIGTERM);
        int status;
        pid_t reaped = 0;
        for (int waited = 0; waited < TERMINATE_GRACE_MS && reaped == 0; waited += 10) {
            reaped = ::waitpid(spooler_, &status, WNOHANG);
            if (reaped == 0) ::poll(nullptr, 0, 10);
        }
        if (reaped == 0) {
            ::kill(-spooler_, SIGKILL);
            while (::waitpid(spooler_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        spooler_ = -1;
    }
    if (watch_) watch_->end();
    std::_Exit(128 + SIGTERM);  // only without a watch, which cannot ask for this
}

bool SpoolerSink::send(const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(pipe_, bytes, count);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            waitFor(pipe_, POLLOUT, -1);
            continue;
        }
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool SpoolerSink::awaitSpooler() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (spooler_ < 0) return true;
    // Its exit is looked for between short waits that also watch for signals; the waits
    // grow, so that a quick lp costs almost nothing and a slow one little.
    int status = 0;
    pid_t reaped;
    for (int pause = 1;; pause = pause < 64 ? pause * 2 : 100) {
        reaped = ::waitpid(spooler_, &status, WNOHANG);
        if (reaped != 0 && !(reaped < 0 && errno == EINTR)) break;
        waitFor(-1, 0, pause);
    }
    spooler_ = -1;
    if (reaped < 0) {
        (failure_ = "cannot wait for lp: ") += std::strerror(errno);
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    describeStatus(status, failure_);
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
        describeStatus(status, failure_) += " before the printout was complete";
        return fail();
    }
    if (!send(bytes, count)) {
        // EPIPE: lp has closed its input. Its exit status says why.
        const format::Message cause{std::string_view(std::strerror(errno))};
        if (awaitSpooler()) ((failure_ = "lp stopped reading the printout (") += cause) += ')';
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

}  // namespace host
