// The native viewer's system layer: the few system calls it makes, each wrapped once, and
// the little a program needs besides (its arguments, environment and auxiliary vector,
// starting another program, the words for an error number). It stands in for the C library,
// so that the viewer is one static executable that needs nothing but the kernel.
//
// Each call gives the kernel's own result: a negative value is the error's number negated
// (-ENOENT), and nothing is kept in errno. The C library's names that the rest of the viewer
// calls (c_library.cpp) are made from these, and set errno as that code expects.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__x86_64__)
#include "platform/native/system/x86_64.h"
#elif defined(__aarch64__)
#include "platform/native/system/aarch64.h"
#else
#error "no system layer for this processor: add one file of its system-call numbers and entry code"
#endif

namespace sys {

constexpr int AT_CURRENT_DIRECTORY = -100;  // AT_FDCWD: a relative name from the current directory

inline long read(int fd, void* bytes, size_t count) {
    return arch::call(arch::READ, fd, reinterpret_cast<long>(bytes), static_cast<long>(count));
}
inline long write(int fd, const void* bytes, size_t count) {
    return arch::call(arch::WRITE, fd, reinterpret_cast<long>(bytes), static_cast<long>(count));
}
inline long pread(int fd, void* bytes, size_t count, int64_t offset) {
    return arch::call(arch::PREAD64, fd, reinterpret_cast<long>(bytes), static_cast<long>(count), offset);
}
inline int open(const char* path, int flags, unsigned mode = 0) {
    return static_cast<int>(
        arch::call(arch::OPENAT, AT_CURRENT_DIRECTORY, reinterpret_cast<long>(path), flags, static_cast<long>(mode)));
}
inline int close(int fd) { return static_cast<int>(arch::call(arch::CLOSE, fd)); }
inline int unlink(const char* path) {
    return static_cast<int>(arch::call(arch::UNLINKAT, AT_CURRENT_DIRECTORY, reinterpret_cast<long>(path), 0));
}
inline int rename(const char* from, const char* to) {
    return static_cast<int>(arch::call(arch::RENAME, AT_CURRENT_DIRECTORY, reinterpret_cast<long>(from),
                                       AT_CURRENT_DIRECTORY, reinterpret_cast<long>(to), 0));
}
// kernelStat: the kernel's struct stat, which is the C library's on both processors.
inline int fstat(int fd, void* kernelStat) {
    return static_cast<int>(arch::call(arch::FSTAT, fd, reinterpret_cast<long>(kernelStat)));
}
inline long readlink(const char* path, char* out, size_t size) {
    return arch::call(arch::READLINKAT, AT_CURRENT_DIRECTORY, reinterpret_cast<long>(path),
                      reinterpret_cast<long>(out), static_cast<long>(size));
}
inline long ioctl(int fd, unsigned long request, void* argument) {
    return arch::call(arch::IOCTL, fd, static_cast<long>(request), reinterpret_cast<long>(argument));
}
inline long fcntl(int fd, int command, long argument) { return arch::call(arch::FCNTL, fd, command, argument); }
inline int pipe2(int ends[2], int flags) {
    return static_cast<int>(arch::call(arch::PIPE2, reinterpret_cast<long>(ends), flags));
}
inline int dup3(int from, int to, int flags) { return static_cast<int>(arch::call(arch::DUP3, from, to, flags)); }
// timeout: a struct timespec, or nullptr for none; mask: the kernel's 8-byte signal set.
inline int ppoll(void* fds, unsigned long count, const void* timeout, const uint64_t* mask) {
    return static_cast<int>(arch::call(arch::PPOLL, reinterpret_cast<long>(fds), static_cast<long>(count),
                                       reinterpret_cast<long>(timeout), reinterpret_cast<long>(mask),
                                       mask ? 8 : 0));
}
inline void* mmap(void* at, size_t length, int protection, int flags, int fd, int64_t offset) {
    return reinterpret_cast<void*>(arch::call(arch::MMAP, reinterpret_cast<long>(at), static_cast<long>(length),
                                              protection, flags, fd, offset));
}
inline int munmap(void* at, size_t length) {
    return static_cast<int>(arch::call(arch::MUNMAP, reinterpret_cast<long>(at), static_cast<long>(length)));
}
inline int madvise(void* at, size_t length, int advice) {
    return static_cast<int>(arch::call(arch::MADVISE, reinterpret_cast<long>(at), static_cast<long>(length), advice));
}
inline int getpid() { return static_cast<int>(arch::call(arch::GETPID)); }
inline int kill(int pid, int signal) { return static_cast<int>(arch::call(arch::KILL, pid, signal)); }
inline int setpgid(int pid, int group) { return static_cast<int>(arch::call(arch::SETPGID, pid, group)); }
inline int wait4(int pid, int* status, int options) {
    return static_cast<int>(arch::call(arch::WAIT4, pid, reinterpret_cast<long>(status), options, 0));
}
// The kernel's struct sigaction: handler, flags, restorer, an 8-byte mask.
struct KernelSignalAction {
    void* handler;
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};
inline int signalAction(int signal, const KernelSignalAction* action, KernelSignalAction* old) {
    return static_cast<int>(
        arch::call(arch::RT_SIGACTION, signal, reinterpret_cast<long>(action), reinterpret_cast<long>(old), 8));
}
inline int signalMask(int how, const uint64_t* set, uint64_t* old) {
    return static_cast<int>(
        arch::call(arch::RT_SIGPROCMASK, how, reinterpret_cast<long>(set), reinterpret_cast<long>(old), 8));
}
inline int clockTime(int clock, void* timespec) {
    return static_cast<int>(arch::call(arch::CLOCK_GETTIME, clock, reinterpret_cast<long>(timespec)));
}
[[noreturn]] inline void exit(int status) {
    for (;;) arch::call(arch::EXIT_GROUP, status);
}

// The program's environment as the kernel gave it, and one variable's value (nullptr
// when it is not set).
char** environment();
const char* getenv(const char* name);
// An entry of the auxiliary vector (AT_PAGESZ, AT_EXECFN...), 0 when the kernel gave none.
unsigned long auxiliary(unsigned long type);

// Memory of the viewer's own allocator (memory.cpp): nullptr when the system has no more;
// release takes nullptr too.
void* allocate(size_t size);
void release(void* memory);

// What a started program gets besides its arguments.
struct SpawnSetup {
    int input = -1;             // becomes its standard input, if not -1
    const char* output = nullptr;  // opened write-only as its standard output, if set
    bool ownGroup = false;      // a process group of its own
    bool defaultSigpipe = false;  // SIGPIPE back to the default action even where it is ignored here
};
// Starts name (looked for along PATH unless it holds a '/') with the arguments (ending in
// nullptr) and this environment: the process's id, or the error's number negated when it
// could not be started. A name found nowhere gives -ENOENT; one found but not allowed to
// run, -EACCES.
int spawn(const char* name, char* const arguments[], const SpawnSetup& setup);

// The words for an error number, as the C library on Linux says them ("No such file or
// directory"); "Unknown error N" for a number it does not know (written into a buffer of
// the layer's own, which the next call may reuse).
const char* errorText(int number);

// vsnprintf for the few conversions the viewer's messages use: %s, %c, %d, %i, %u, %x and
// %%, with l, ll or z before a number's letter; no widths or precisions. Writes at most
// size bytes including the final NUL, and gives the length the whole text would have.
int formatText(char* out, size_t size, const char* format, va_list arguments);

}  // namespace sys
