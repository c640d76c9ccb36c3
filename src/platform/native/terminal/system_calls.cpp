// The terminal description reader's system services, on the C library.
#include "platform/native/terminal/system_calls.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace terminal::system {

int openForReading(const char* path) {
    int fd;
    // A signal handled without SA_RESTART can interrupt the call, so EINTR means try again, not
    // failure.
    do fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// May return fewer bytes than asked before the end; only 0 marks it.
long readSome(int fd, void* into, size_t size) {
    ssize_t n;
    do n = ::read(fd, into, size);
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

void closeFile(int fd) { ::close(fd); }

// The pointer is into the environment itself, so a later setenv may invalidate it.
const char* environmentValue(const char* name) { return ::getenv(name); }

}  // namespace terminal::system
