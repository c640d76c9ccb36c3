// The terminal description reader's system services, on the viewer's system layer.
#include "platform/native/terminal/system_calls.h"

#include <errno.h>
#include <fcntl.h>

#include "platform/native/system/system.h"

namespace terminal::system {

int openForReading(const char* path) {
    int fd;
    do fd = sys::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (fd == -EINTR);
    return fd < 0 ? -1 : fd;
}

long readSome(int fd, void* into, size_t size) {
    long n;
    do n = sys::read(fd, into, size);
    while (n == -EINTR);
    return n < 0 ? -1 : n;
}

void closeFile(int fd) { sys::close(fd); }

const char* environmentValue(const char* name) { return sys::getenv(name); }

}  // namespace terminal::system
