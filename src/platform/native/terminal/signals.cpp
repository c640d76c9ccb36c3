// Signal handlers that set a flag and write one byte to a pipe that the key wait polls.
#include "platform/native/terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace terminal::signals {

namespace {

// SIGPIPE is not among them: the program ignores it, so that a closed pipe fails a write.
constexpr int ENDING[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int FAULTS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::atomic<int> endingSignal{0};
std::atomic<bool> windowChanged{false}, suspendAsked{false}, resumed{false};
std::atomic<bool> endingDeferred{false};
int wakePipe[2] = {-1, -1};

// The fault handler's restore, fixed before any fault can happen.
int faultFd = -1;
char faultBytes[256];
size_t faultCount = 0;
termios faultMode;
std::atomic<bool> faultModeSet{false};

void wake() {
    if (wakePipe[1] >= 0) {
        char byte = 0;
        [[maybe_unused]] ssize_t n = ::write(wakePipe[1], &byte, 1);
    }
}

void actNow(int sig) {
    // Default action once this handler returns: the signal is blocked until then.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void onEnding(int sig) {
    if (!endingDeferred.load()) return actNow(sig);
    int none = 0;
    endingSignal.compare_exchange_strong(none, sig);
    wake();
}

void onWindow(int) {
    windowChanged = true;
    wake();
}

void onSuspend(int sig) {
    if (!endingDeferred.load()) return actNow(sig);
    suspendAsked = true;
    wake();
}

void onContinue(int) {
    resumed = true;
    wake();
}

void onFault(int sig) {
    if (endingDeferred.load()) {
        if (faultFd >= 0 && faultCount > 0) [[maybe_unused]] ssize_t n = ::write(faultFd, faultBytes, faultCount);
        if (faultFd >= 0 && faultModeSet.load()) ::tcsetattr(faultFd, TCSANOW, &faultMode);
    }
    actNow(sig);
}

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);  // one handler at a time
    action.sa_flags = flags;      // no SA_RESTART: a blocked read returns to the loop
    ::sigaction(sig, &action, nullptr);
}

}  // namespace

void install() {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    for (int sig : ENDING) handle(sig, onEnding, 0);
    for (int sig : FAULTS) handle(sig, onFault, SA_RESETHAND);
    handle(SIGWINCH, onWindow, 0);
    handle(SIGTSTP, onSuspend, 0);
    handle(SIGCONT, onContinue, 0);
}

void uninstall() {
    for (int sig : ENDING) ::signal(sig, SIG_DFL);
    for (int sig : FAULTS) ::signal(sig, SIG_DFL);
    for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) ::signal(sig, SIG_DFL);
}

void setEndingDeferred(bool deferred) { endingDeferred = deferred; }

void setFaultRestore(int fd, const char* bytes, size_t count, const termios* mode) {
    faultCount = 0;  // a fault in between writes nothing rather than half a string
    faultFd = fd;
    if (count > sizeof faultBytes) count = sizeof faultBytes;
    if (bytes) std::memcpy(faultBytes, bytes, count);
    faultCount = bytes ? count : 0;
    if (mode) {
        faultMode = *mode;
        faultModeSet = true;
    }
}

int wakeFd() { return wakePipe[0]; }

void drainWake() {
    char buffer[64];
    if (wakePipe[0] >= 0)
        while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
        }
}

int takeEnding() { return endingSignal.exchange(0); }
bool endingPending() { return endingSignal.load() != 0; }
bool takeWindowChange() { return windowChanged.exchange(false); }
bool takeSuspend() { return suspendAsked.exchange(false); }
bool takeResume() { return resumed.exchange(false); }

bool waitToWrite(int fd, int timeoutMs, bool endingStops) {
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int sig : ENDING) sigaddset(&ending, sig);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    bool ready = false;
    if (!(endingStops && endingPending())) {
        pollfd output{fd, POLLOUT, 0};
        timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        // The wait has the mask of before: a signal held back since the look ends it.
        ready = ::ppoll(&output, 1, timeoutMs < 0 ? nullptr : &limit, &before) > 0;
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return ready;
}

void endBy(int sig) {
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    // Only reached for a signal whose default is to be ignored (none of ours).
    std::_Exit(128 + sig);
}

void stopProcess() {
    ::signal(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP);
    // Continued: the handler comes back for the next time.
    handle(SIGTSTP, onSuspend, 0);
}

}  // namespace terminal::signals
