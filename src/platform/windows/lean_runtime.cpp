// What the C++ library's headers and the compiler still call in the Windows viewer, which
// is built without exceptions and linked without libstdc++ (and so without winpthreads):
// memory from the system C library, the reports of misuse, which end the program, and the
// guards of function-local statics.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/windows/console.h"

namespace {

void writeError(const char* text) {
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// Exit code 3, as the C library's abort gives; the console is given back first. The
// message (ASCII) is written without taking memory, which may be what ran out.
[[noreturn]] void stop(const char* what) {
    windows_console::restore();
    writeError("pagepak viewer: ");
    writeError(what);
    writeError("\r\n");
    ExitProcess(3);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    stop("out of memory");
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

// The library's own names for its reports (bits/functexcept.h), which would throw.
namespace std {
[[noreturn]] void __throw_bad_alloc() { stop("out of memory"); }
[[noreturn]] void __throw_bad_array_new_length() { stop("bad array length"); }
[[noreturn]] void __throw_bad_function_call() { stop("call of an empty function"); }
[[noreturn]] void __throw_length_error(const char* what) { stop(what); }
[[noreturn]] void __throw_logic_error(const char* what) { stop(what); }
[[noreturn]] void __throw_invalid_argument(const char* what) { stop(what); }
[[noreturn]] void __throw_out_of_range(const char* what) { stop(what); }
[[noreturn]] void __throw_out_of_range_fmt(const char* what, ...) { stop(what); }
}  // namespace std

// Called from an abstract class's table while its object is being made or destroyed.
extern "C" void __cxa_pure_virtual() { stop("pure virtual call"); }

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
