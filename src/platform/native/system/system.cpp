// The shared part of the viewer's system layer: the environment's variables and starting
// another program.
#include "platform/native/system/system.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>

namespace sys {

namespace {

bool sameName(const char* entry, const char* name) {
    while (*name && *entry == *name) ++entry, ++name;
    return *name == '\0' && *entry == '=';
}

// Runs name through execve, along PATH where it has no '/'; gives the error that kept it
// from running (execve returns only then).
int execute(const char* name, char* const arguments[]) {
    bool hasSlash = false;
    for (const char* c = name; *c; ++c) hasSlash |= *c == '/';
    if (hasSlash) return static_cast<int>(-arch::call(arch::EXECVE, reinterpret_cast<long>(name),
                                                      reinterpret_cast<long>(arguments),
                                                      reinterpret_cast<long>(environment())));
    const char* path = getenv("PATH");
    if (!path) path = "/bin:/usr/bin";
    size_t nameLength = 0;
    while (name[nameLength]) ++nameLength;
    bool denied = false;
    for (const char* element = path;; ++element) {
        const char* end = element;
        while (*end && *end != ':') ++end;
        // An empty element is the current directory.
        char candidate[4096];
        size_t length = static_cast<size_t>(end - element);
        if (length + 1 + nameLength < sizeof candidate) {
            size_t at = 0;
            for (const char* c = element; c < end; ++c) candidate[at++] = *c;
            if (at > 0) candidate[at++] = '/';
            for (size_t i = 0; i <= nameLength; ++i) candidate[at++] = name[i];
            int error = static_cast<int>(-arch::call(arch::EXECVE, reinterpret_cast<long>(candidate),
                                                     reinterpret_cast<long>(arguments),
                                                     reinterpret_cast<long>(environment())));
            // Not there, or not a program here: the next folder may hold it.
            if (error == EACCES) denied = true;
            else if (error != ENOENT && error != ENOTDIR && error != ESTALE && error != ENODEV && error != ETIMEDOUT)
                return error;
        }
        if (*end == '\0') break;
        element = end;
    }
    return denied ? EACCES : ENOENT;
}

// The child's side of spawn: sets up its descriptors and group, and runs the program; on
// failure sends the error number through report and ends.
[[noreturn]] void becomeSpawned(const char* name, char* const arguments[], const SpawnSetup& setup, int report,
                                const uint64_t* mask) {
    // The parent's handlers would act for the parent here: every caught signal goes back to
    // its default until the program runs (which resets them anyway).
    for (int signal = 1; signal <= 64; ++signal) {
        KernelSignalAction old{};
        if (signalAction(signal, nullptr, &old) != 0) continue;
        bool caught = old.handler != reinterpret_cast<void*>(SIG_DFL) && old.handler != reinterpret_cast<void*>(SIG_IGN);
        if (caught || (signal == SIGPIPE && setup.defaultSigpipe)) {
            KernelSignalAction fallback{};
            fallback.handler = reinterpret_cast<void*>(SIG_DFL);
            signalAction(signal, &fallback, nullptr);
        }
    }
    signalMask(SIG_SETMASK, mask, nullptr);
    int error = 0;
    if (setup.ownGroup && setpgid(0, 0) != 0) error = EPERM;
    if (!error && setup.input >= 0 && dup3(setup.input, 0, 0) < 0) error = EBADF;
    if (!error && setup.output) {
        int fd = open(setup.output, O_WRONLY | O_NOCTTY);
        if (fd < 0) error = -fd;
        else if (fd != 1) {
            if (dup3(fd, 1, 0) < 0) error = EBADF;
            close(fd);
        }
    }
    if (!error) error = execute(name, arguments);
    write(report, &error, sizeof error);
    exit(127);
}

}  // namespace

const char* getenv(const char* name) {
    char** variables = environment();
    if (!variables || !*name) return nullptr;
    for (char** entry = variables; *entry; ++entry)
        if (sameName(*entry, name)) {
            const char* value = *entry;
            while (*value != '=') ++value;
            return value + 1;
        }
    return nullptr;
}

int spawn(const char* name, char* const arguments[], const SpawnSetup& setup) {
    // The child reports a failure to start through a pipe that its program's start closes.
    int report[2];
    if (int made = pipe2(report, O_CLOEXEC); made < 0) return made;
    // No handler of this process runs in the child before it has given them up.
    uint64_t all = ~0ULL, previous = 0;
    signalMask(SIG_SETMASK, &all, &previous);
    // clone with only the signal for its end is fork on every processor.
    long pid = arch::call(arch::CLONE, SIGCHLD, 0, 0, 0, 0);
    if (pid == 0) becomeSpawned(name, arguments, setup, report[1], &previous);
    signalMask(SIG_SETMASK, &previous, nullptr);
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return static_cast<int>(pid);
    }
    int error = 0;
    long n;
    do n = read(report[0], &error, sizeof error);
    while (n == -EINTR);
    close(report[0]);
    if (n == sizeof error) {
        int status;
        while (wait4(static_cast<int>(pid), &status, 0) == -EINTR) {
        }
        return -error;
    }
    return static_cast<int>(pid);
}

}  // namespace sys
