// poll() on the input and the wake pipe; reads in blocks, hands out bytes one by one.
#include "platform/native/terminal/byte_input.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

namespace {
long nowMs() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}
}  // namespace

int ByteInput::read(int timeoutMs) {
    if (begin_ == end_) {
        int status = fill(timeoutMs);
        if (status < 0) return status;
    }
    return buffer_[begin_++];
}

bool ByteInput::pending() {
    if (begin_ != end_) return true;
    pollfd input{fd_, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0 && (input.revents & POLLIN);
}

// Waits for bytes. A wait without a limit also watches the wake pipe and gives WOKEN;
// a timed wait (inside a key's sequence) ignores it and lets the loop see it later.
int ByteInput::fill(int timeoutMs) {
    if (ended_) return ENDED;
    long deadline = timeoutMs >= 0 ? nowMs() + timeoutMs : 0;
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        nfds_t count = timeoutMs < 0 && wakeFd_ >= 0 ? 2 : 1;
        int wait = -1;
        if (timeoutMs >= 0) {
            long left = deadline - nowMs();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        int ready = ::poll(fds, count, wait);
        if (ready < 0) {
            if (errno != EINTR) return end();
            if (timeoutMs < 0) return WOKEN;
            continue;
        }
        if (count == 2 && (fds[1].revents & POLLIN)) return WOKEN;
        if (ready == 0) return TIMED_OUT;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
            if (n > 0) {
                begin_ = 0;
                end_ = static_cast<unsigned>(n);
                return 0;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                if (timeoutMs < 0) return WOKEN;
                continue;
            }
            // End of file, or the terminal hung up (EIO).
            return end();
        }
        if (fds[0].revents & POLLNVAL) return end();
    }
}

}  // namespace terminal
