// Memory for the viewer's few containers, and the reports of misuse, which end the program
// through the viewer's own lean_runtime::stop.
#include "platform/runtime/lean_runtime.h"

#include <cstddef>
#include <cstdlib>

using lean_runtime::stop;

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
