// The four library routines g++ may call on its own for copies, clears and compares.
//
// Each routine sits in a section of its own, so that the linker's garbage collection drops
// the ones no code calls. They are written with string instructions, which also keeps the
// compiler from turning a clearing loop back into a call to memset. ES equals DS and the
// direction flag is clear whenever compiled code runs; memmove sets it only for its
// backward copy and clears it again.
#include <stddef.h>

extern "C" {

__attribute__((section(".text.memset"))) void* memset(void* destination, int value, size_t count) {
    void* d = destination;
    asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
    return destination;
}

__attribute__((section(".text.memcpy"))) void* memcpy(void* destination, const void* source, size_t count) {
    void* d = destination;
    asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
    return destination;
}

__attribute__((section(".text.memmove"))) void* memmove(void* destination, const void* source,
                                                        size_t count) {
    void* d = destination;
    if (d <= source || static_cast<const char*>(source) + count <= d) {
        asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
    } else {
        // Overlapping with the destination above: copy from the last byte down.
        d = static_cast<char*>(d) + count - 1;
        source = static_cast<const char*>(source) + count - 1;
        asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
    }
    return destination;
}

__attribute__((section(".text.memcmp"))) int memcmp(const void* left, const void* right, size_t count) {
    const unsigned char* a = static_cast<const unsigned char*>(left);
    const unsigned char* b = static_cast<const unsigned char*>(right);
    for (; count != 0; --count, ++a, ++b)
        if (*a != *b) return *a - *b;
    return 0;
}
}
