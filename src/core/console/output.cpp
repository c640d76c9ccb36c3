// Standard output, DOS handle 1: every message of the program goes out through it.
#include "core/console/console.h"
#include "core/services.h"

void writeStdout(const void* bytes, uint16_t count) {
    uint16_t written;
    dosWriteHandle(1, bytes, count, written);
}
