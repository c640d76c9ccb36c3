// The C library's functions that the viewer's code and the C++ library's headers call,
// made from the system layer: a static viewer links no C library at all. Each sets errno
// as the library's would; only what the viewer uses is here, and only as far as it uses it.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/native/system/system.h"

// <string.h> is not included: in C++ it declares overloads of its own for some of these,
// which a definition of the C function cannot match. These definitions declare them.

namespace {

int errorNumber;

// The kernel's result as the C library gives it: -1 with errno for an error.
long result(long kernel) {
    if (kernel < 0 && kernel > -4096) {
        errorNumber = static_cast<int>(-kernel);
        return -1;
    }
    return kernel;
}

// The kernel's struct termios: the C library's without its speed fields, and fewer
// control characters.
struct KernelTermios {
    tcflag_t iflag, oflag, cflag, lflag;
    cc_t line;
    cc_t cc[19];
};
constexpr unsigned long TCGETS_REQUEST = 0x5401;  // TCSETS, TCSETSW and TCSETSF follow it

char standardErrorTag;

int writeFormatted(int fd, const char* format, va_list arguments) {
    char buffer[1024];
    va_list again;
    va_copy(again, arguments);
    int length = sys::formatText(buffer, sizeof buffer, format, arguments);
    char* text = buffer;
    // A longer message (long paths) gets pages of its own, given back at once: the
    // viewer's messages then need no heap.
    const size_t mappedSize = static_cast<size_t>(length) + 1;
    if (length >= static_cast<int>(sizeof buffer)) {
        void* pages = sys::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (reinterpret_cast<unsigned long>(pages) <= -4096UL) {
            text = static_cast<char*>(pages);
            sys::formatText(text, mappedSize, format, again);
        } else {
            length = sizeof buffer - 1;
        }
    }
    va_end(again);
    for (int done = 0; done < length;) {
        long n = sys::write(fd, text + done, static_cast<size_t>(length - done));
        if (n == -EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    if (text != buffer) sys::munmap(text, mappedSize);
    return length;
}

}  // namespace

extern "C" {

char** environ;
FILE* stderr = reinterpret_cast<FILE*>(&standardErrorTag);
void* __dso_handle = &__dso_handle;

int* __errno_location() noexcept { return &errorNumber; }

// Static objects' destructors: nothing the viewer keeps needs them at the end (it has no
// buffered output), so they are not kept.
int __cxa_atexit(void (*)(void*), void*, void*) noexcept { return 0; }

// Memory.
void* malloc(size_t size) noexcept {
    void* memory = sys::allocate(size);
    if (!memory) errorNumber = ENOMEM;
    return memory;
}
void free(void* memory) noexcept { sys::release(memory); }

// Bytes and strings; these loops must not be turned back into calls of themselves, which
// the build makes sure of for this file.
void* memcpy(void* to, const void* from, size_t count) noexcept {
    auto* out = static_cast<unsigned char*>(to);
    auto* in = static_cast<const unsigned char*>(from);
    while (count--) *out++ = *in++;
    return to;
}
void* memmove(void* to, const void* from, size_t count) noexcept {
    auto* out = static_cast<unsigned char*>(to);
    auto* in = static_cast<const unsigned char*>(from);
    if (out < in) {
        while (count--) *out++ = *in++;
    } else {
        while (count--) out[count] = in[count];
    }
    return to;
}
void* memset(void* to, int value, size_t count) noexcept {
    auto* out = static_cast<unsigned char*>(to);
    while (count--) *out++ = static_cast<unsigned char>(value);
    return to;
}
int memcmp(const void* a, const void* b, size_t count) noexcept {
    auto* x = static_cast<const unsigned char*>(a);
    auto* y = static_cast<const unsigned char*>(b);
    for (; count; --count, ++x, ++y)
        if (*x != *y) return *x - *y;
    return 0;
}
void* memchr(const void* bytes, int value, size_t count) noexcept {
    auto* at = static_cast<const unsigned char*>(bytes);
    for (; count; --count, ++at)
        if (*at == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(at);
    return nullptr;
}
size_t strlen(const char* text) noexcept {
    size_t length = 0;
    while (text[length]) ++length;
    return length;
}
int strcmp(const char* a, const char* b) noexcept {
    while (*a && *a == *b) ++a, ++b;
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}
int strncmp(const char* a, const char* b, size_t count) noexcept {
    for (; count; --count, ++a, ++b) {
        if (*a != *b) return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
        if (!*a) return 0;
    }
    return 0;
}
size_t strnlen(const char* text, size_t most) noexcept {
    size_t length = 0;
    while (length < most && text[length]) ++length;
    return length;
}
char* strstr(const char* text, const char* part) noexcept {
    for (;; ++text) {
        size_t i = 0;
        while (part[i] && text[i] == part[i]) ++i;
        if (!part[i]) return const_cast<char*>(text);
        if (!*text) return nullptr;
    }
}
char* strchr(const char* text, int c) noexcept {
    for (;; ++text) {
        if (*text == static_cast<char>(c)) return const_cast<char*>(text);
        if (!*text) return nullptr;
    }
}
char* strcasestr(const char* text, const char* part) noexcept {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; ; ++text) {
        size_t i = 0;
        while (part[i] && lower(text[i]) == lower(part[i])) ++i;
        if (!part[i]) return const_cast<char*>(text);
        if (!*text) return nullptr;
    }
}
char* strerror(int number) noexcept { return const_cast<char*>(sys::errorText(number)); }

// Formatted text.
int vsnprintf(char* out, size_t size, const char* format, va_list arguments) noexcept {
    return sys::formatText(out, size, format, arguments);
}
int snprintf(char* out, size_t size, const char* format, ...) noexcept {
    va_list arguments;
    va_start(arguments, format);
    int length = sys::formatText(out, size, format, arguments);
    va_end(arguments);
    return length;
}
// Standard error is the only stream the viewer writes to.
int fprintf(FILE*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = writeFormatted(2, format, arguments);
    va_end(arguments);
    return length;
}
int fputs(const char* text, FILE* stream) { return fprintf(stream, "%s", text) >= 0 ? 0 : EOF; }

// The environment and the process.
char* getenv(const char* name) noexcept { return const_cast<char*>(sys::getenv(name)); }
unsigned long getauxval(unsigned long type) noexcept { return sys::auxiliary(type); }
long sysconf(int name) noexcept {
    if (name == _SC_PAGESIZE) {
        unsigned long size = sys::auxiliary(AT_PAGESZ);
        return size ? static_cast<long>(size) : 4096;
    }
    errorNumber = EINVAL;
    return -1;
}
void _Exit(int status) noexcept { sys::exit(status); }
int kill(pid_t pid, int signal) noexcept { return static_cast<int>(result(sys::kill(pid, signal))); }
int raise(int signal) noexcept { return kill(sys::getpid(), signal); }
pid_t waitpid(pid_t pid, int* status, int options) { return static_cast<pid_t>(result(sys::wait4(pid, status, options))); }

// Signals. The C library's sets hold 1024 signals; the kernel's, 64: the first word.
int sigemptyset(sigset_t* set) noexcept {
    memset(set, 0, sizeof *set);
    return 0;
}
int sigfillset(sigset_t* set) noexcept {
    memset(set, 0xFF, sizeof *set);
    return 0;
}
int sigaddset(sigset_t* set, int signal) noexcept {
    if (signal < 1 || signal > 64) {
        errorNumber = EINVAL;
        return -1;
    }
    set->__val[0] |= 1UL << (signal - 1);
    return 0;
}
int sigprocmask(int how, const sigset_t* set, sigset_t* old) noexcept {
    uint64_t previous = 0;
    long done = result(sys::signalMask(how, set ? reinterpret_cast<const uint64_t*>(&set->__val[0]) : nullptr, &previous));
    if (done == 0 && old) {
        sigemptyset(old);
        old->__val[0] = previous;
    }
    return static_cast<int>(done);
}
int sigaction(int signal, const struct sigaction* action, struct sigaction* old) noexcept {
    sys::KernelSignalAction given{}, previous{};
    if (action) {
        given.handler = reinterpret_cast<void*>(action->sa_handler);
        given.flags = static_cast<unsigned long>(action->sa_flags);
        given.mask = action->sa_mask.__val[0];
        if constexpr (sys::arch::NEEDS_SIGNAL_RESTORER) {
            extern void pagepak_signal_restorer();
            given.flags |= 0x04000000;  // SA_RESTORER
            given.restorer = pagepak_signal_restorer;
        }
    }
    long done = result(sys::signalAction(signal, action ? &given : nullptr, &previous));
    if (done == 0 && old) {
        memset(old, 0, sizeof *old);
        old->sa_handler = reinterpret_cast<__sighandler_t>(previous.handler);
        old->sa_flags = static_cast<int>(previous.flags & ~0x04000000UL);
        old->sa_mask.__val[0] = previous.mask;
    }
    return static_cast<int>(done);
}
// As the C library's signal: the handler stays, and calls it interrupts are restarted.
__sighandler_t signal(int number, __sighandler_t handler) noexcept {
    struct sigaction action {}, old {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    if (sigaction(number, &action, &old) != 0) return SIG_ERR;
    return old.sa_handler;
}
void abort() noexcept {
    // The program's own handler first (it gives the terminal back), then the default end.
    uint64_t abortOnly = 1UL << (SIGABRT - 1);
    sys::signalMask(SIG_UNBLOCK, &abortOnly, nullptr);
    raise(SIGABRT);
    sys::KernelSignalAction fallback{};
    fallback.handler = reinterpret_cast<void*>(SIG_DFL);
    sys::signalAction(SIGABRT, &fallback, nullptr);
    raise(SIGABRT);
    sys::exit(127);
}

// Files and descriptors.
int open(const char* path, int flags, ...) {
    unsigned mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, unsigned);
        va_end(arguments);
    }
    return static_cast<int>(result(sys::open(path, flags, mode)));
}
int close(int fd) { return static_cast<int>(result(sys::close(fd))); }
int unlink(const char* path) noexcept { return static_cast<int>(result(sys::unlink(path))); }
int rename(const char* from, const char* to) noexcept { return static_cast<int>(result(sys::rename(from, to))); }
ssize_t read(int fd, void* bytes, size_t count) { return result(sys::read(fd, bytes, count)); }
ssize_t write(int fd, const void* bytes, size_t count) { return result(sys::write(fd, bytes, count)); }
ssize_t pread(int fd, void* bytes, size_t count, off_t offset) { return result(sys::pread(fd, bytes, count, offset)); }
int fstat(int fd, struct stat* status) noexcept { return static_cast<int>(result(sys::fstat(fd, status))); }
ssize_t readlink(const char* path, char* out, size_t size) noexcept { return result(sys::readlink(path, out, size)); }
int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    long argument = va_arg(arguments, long);
    va_end(arguments);
    return static_cast<int>(result(sys::fcntl(fd, command, argument)));
}
int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return static_cast<int>(result(sys::ioctl(fd, request, argument)));
}
int dup2(int from, int to) noexcept {
    // dup3 refuses equal descriptors, which dup2 checks instead.
    if (from == to) return sys::fcntl(from, F_GETFD, 0) < 0 ? (errorNumber = EBADF, -1) : to;
    return static_cast<int>(result(sys::dup3(from, to, 0)));
}
int pipe2(int ends[2], int flags) noexcept { return static_cast<int>(result(sys::pipe2(ends, flags))); }
void* mmap(void* at, size_t length, int protection, int flags, int fd, off_t offset) noexcept {
    long mapped = reinterpret_cast<long>(sys::mmap(at, length, protection, flags, fd, offset));
    return result(mapped) == -1 ? MAP_FAILED : reinterpret_cast<void*>(mapped);
}
int munmap(void* at, size_t length) noexcept { return static_cast<int>(result(sys::munmap(at, length))); }
int madvise(void* at, size_t length, int advice) noexcept { return static_cast<int>(result(sys::madvise(at, length, advice))); }
int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask) {
    // The kernel writes the time left into the timeout it is given.
    struct timespec left {};
    if (timeout) left = *timeout;
    return static_cast<int>(result(sys::ppoll(fds, count, timeout ? &left : nullptr,
                                              mask ? reinterpret_cast<const uint64_t*>(&mask->__val[0]) : nullptr)));
}
int poll(struct pollfd* fds, nfds_t count, int timeoutMs) {
    struct timespec timeout {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    return static_cast<int>(result(sys::ppoll(fds, count, timeoutMs < 0 ? nullptr : &timeout, nullptr)));
}
int clock_gettime(clockid_t clock, struct timespec* now) noexcept { return static_cast<int>(result(sys::clockTime(clock, now))); }

// Terminals.
int tcgetattr(int fd, struct termios* mode) noexcept {
    KernelTermios kernel{};
    if (result(sys::ioctl(fd, TCGETS_REQUEST, &kernel)) != 0) return -1;
    memset(mode, 0, sizeof *mode);
    mode->c_iflag = kernel.iflag;
    mode->c_oflag = kernel.oflag;
    mode->c_cflag = kernel.cflag;
    mode->c_lflag = kernel.lflag;
    mode->c_line = kernel.line;
    memcpy(mode->c_cc, kernel.cc, sizeof kernel.cc);
    return 0;
}
int tcsetattr(int fd, int when, const struct termios* mode) noexcept {
    if (when < TCSANOW || when > TCSAFLUSH) {
        errorNumber = EINVAL;
        return -1;
    }
    KernelTermios kernel{};
    kernel.iflag = mode->c_iflag;
    kernel.oflag = mode->c_oflag;
    kernel.cflag = mode->c_cflag;
    kernel.lflag = mode->c_lflag;
    kernel.line = mode->c_line;
    memcpy(kernel.cc, mode->c_cc, sizeof kernel.cc);
    return static_cast<int>(result(sys::ioctl(fd, TCGETS_REQUEST + 1 + static_cast<unsigned>(when), &kernel)));
}
int isatty(int fd) noexcept {
    KernelTermios kernel;
    long done = sys::ioctl(fd, TCGETS_REQUEST, &kernel);
    if (done == 0) return 1;
    errorNumber = done == -EBADF ? EBADF : ENOTTY;
    return 0;
}
// The terminal's name from /proc; without /proc it has none here.
int ttyname_r(int fd, char* name, size_t size) noexcept {
    if (!isatty(fd)) return errorNumber;
    char link[32];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    long length = sys::readlink(link, name, size);
    if (length < 0) return static_cast<int>(-length);
    if (static_cast<size_t>(length) >= size) return ERANGE;
    name[length] = '\0';
    return 0;
}

}  // extern "C"
