// The static viewer's entry: from the kernel's start of the program to main, keeping the
// environment and the auxiliary vector it hands over; and the jump buffer's code.
#include <unistd.h>

#include "platform/native/system/system.h"

namespace sys {

namespace {

char** environmentStart;
unsigned long* auxiliaryStart;

}  // namespace

char** environment() { return environmentStart; }

unsigned long auxiliary(unsigned long type) {
    if (!auxiliaryStart) return 0;
    for (unsigned long* entry = auxiliaryStart; entry[0] != 0; entry += 2)
        if (entry[0] == type) return entry[1];
    return 0;
}

// Called by the entry code with the stack the kernel set up: the argument count, the
// arguments, a null, the environment, a null, then the auxiliary vector.
extern "C" int programMain(int argc, char** argv) asm("main");
extern "C" {
using Initialiser = void (*)(int, char**, char**);
// The linker defines these for every static program that asks for them. Not weak: a
// weak reference is reached through a table of addresses (arm64's .got), which costs the
// file its entries and two sections.
extern Initialiser __preinit_array_start[] __attribute__((visibility("hidden")));
extern Initialiser __preinit_array_end[] __attribute__((visibility("hidden")));
extern Initialiser __init_array_start[] __attribute__((visibility("hidden")));
extern Initialiser __init_array_end[] __attribute__((visibility("hidden")));

[[noreturn]] __attribute__((used)) void pagepak_start_program(long* stack) {
    int argc = static_cast<int>(stack[0]);
    char** argv = reinterpret_cast<char**>(stack + 1);
    environmentStart = argv + argc + 1;
    char** entry = environmentStart;
    while (*entry) ++entry;
    auxiliaryStart = reinterpret_cast<unsigned long*>(entry + 1);
    ::environ = environmentStart;  // the C library's name for it, which code may read
    // The constructors of the program's static objects.
    for (Initialiser* at = __preinit_array_start; at < __preinit_array_end; ++at) (*at)(argc, argv, environmentStart);
    for (Initialiser* at = __init_array_start; at < __init_array_end; ++at) (*at)(argc, argv, environmentStart);
    exit(programMain(argc, argv));
}
}

asm(PAGEPAK_SYSTEM_ENTRY_CODE);
asm(PAGEPAK_SYSTEM_JUMP_CODE);

}  // namespace sys
