// The viewer's memory: blocks of a few sizes, carved from pages taken from the kernel and
// kept for reuse when freed, so that a run that frees what it takes stays the size it was.
// Blocks larger than the largest size are mappings of their own, given back when freed.
#include <sys/mman.h>

#include "platform/native/system/system.h"

namespace sys {

namespace {

constexpr size_t HEADER = 16;                  // before each block: its size; keeps blocks 16-aligned
constexpr unsigned SIZES = 13;                 // 16 bytes to 64 KB, each twice the last
constexpr size_t LARGEST = size_t{16} << (SIZES - 1);
constexpr size_t CHUNK = 128 * 1024;           // taken from the kernel at a time
constexpr size_t OWN_MAPPING = size_t{1} << 63;  // in a header: the block is a mapping of its own

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock* freeBlocks[SIZES];
char* unused;
size_t unusedSize;

void* mapped(size_t length) {
    void* memory = sys::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return reinterpret_cast<unsigned long>(memory) > -4096UL ? nullptr : memory;
}

}  // namespace

void* allocate(size_t size) {
    if (size > LARGEST) {
        size_t length = (size + HEADER + 4095) & ~size_t{4095};
        if (length < size) return nullptr;
        char* memory = static_cast<char*>(mapped(length));
        if (!memory) return nullptr;
        *reinterpret_cast<size_t*>(memory) = length | OWN_MAPPING;
        return memory + HEADER;
    }
    unsigned kind = 0;
    while ((size_t{16} << kind) < size) ++kind;
    if (FreeBlock* block = freeBlocks[kind]) {
        freeBlocks[kind] = block->next;
        return block;
    }
    size_t needed = HEADER + (size_t{16} << kind);
    if (unusedSize < needed) {
        // What is left of the last chunk is too small for this block and stays unused.
        unused = static_cast<char*>(mapped(CHUNK));
        if (!unused) {
            unusedSize = 0;
            return nullptr;
        }
        unusedSize = CHUNK;
    }
    char* block = unused;
    unused += needed;
    unusedSize -= needed;
    *reinterpret_cast<size_t*>(block) = kind;
    return block + HEADER;
}

void release(void* memory) {
    if (!memory) return;
    char* block = static_cast<char*>(memory) - HEADER;
    size_t header = *reinterpret_cast<size_t*>(block);
    if (header & OWN_MAPPING) {
        sys::munmap(block, header & ~OWN_MAPPING);
        return;
    }
    FreeBlock* freed = static_cast<FreeBlock*>(memory);
    freed->next = freeBlocks[header];
    freeBlocks[header] = freed;
}

}  // namespace sys
