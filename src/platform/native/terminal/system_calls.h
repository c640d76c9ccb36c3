// The few services of the system that the terminal description's reader needs: a file
// read whole, and the environment. Everything else of it is pure, so that these are the
// only calls to move when the viewer changes its system layer.
#pragma once

#include <stddef.h>

namespace terminal::system {

// The descriptor of the file at path opened for reading; -1 where it cannot be opened.
int openForReading(const char* path);
// Up to size bytes into into; the count read, 0 at the end, -1 on an error.
long readSome(int fd, void* into, size_t size);
void closeFile(int fd);
// The value of an environment variable; nullptr where it is not set.
const char* environmentValue(const char* name);

}  // namespace terminal::system
