// The Windows viewer's part of its lean run time (the rest is
// platform/runtime/lean_runtime.cpp): linked without libstdc++ (and so without winpthreads),
// it ends the program itself on what the library's headers report, and has its own guards of
// function-local statics.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "platform/runtime/lean_runtime.h"
#include "platform/windows/console.h"

namespace {

void writeError(const char* text) {
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

}  // namespace

// Exit code 3, as the C library's abort gives; the console is given back first. The
// message (ASCII) is written without taking memory.
void lean_runtime::stop(const char* what) {
    windows_console::restore();
    writeError("pagepak viewer: ");
    writeError(what);
    writeError("\r\n");
    ExitProcess(3);
}

// The guard of a function-local static: its first byte is set once the object is made (the
// compiler's inline check reads it), its second while one thread is making it. The console
// control handler runs on a thread of its own and reaches the console's and the keyboard's
// state, so another thread may come while the first is still making the object: it waits.
// An object made again from its own constructor would wait for ever; that is undefined in
// C++ anyway.
extern "C" int __cxa_guard_acquire(uint64_t* guard) {
    auto* bytes = reinterpret_cast<char*>(guard);
    for (;;) {
        if (__atomic_load_n(&bytes[0], __ATOMIC_ACQUIRE)) return 0;
        char idle = 0;
        if (__atomic_compare_exchange_n(&bytes[1], &idle, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
            // Made by another thread between the two looks.
            if (__atomic_load_n(&bytes[0], __ATOMIC_ACQUIRE)) {
                __atomic_store_n(&bytes[1], 0, __ATOMIC_RELEASE);
                return 0;
            }
            return 1;
        }
        Sleep(0);
    }
}

extern "C" void __cxa_guard_release(uint64_t* guard) {
    auto* bytes = reinterpret_cast<char*>(guard);
    __atomic_store_n(&bytes[0], 1, __ATOMIC_RELEASE);
    __atomic_store_n(&bytes[1], 0, __ATOMIC_RELEASE);
}

// Without exceptions a constructor cannot leave early; kept for the compiler's sake.
extern "C" void __cxa_guard_abort(uint64_t* guard) {
    __atomic_store_n(&reinterpret_cast<char*>(guard)[1], 0, __ATOMIC_RELEASE);
}
