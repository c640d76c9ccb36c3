// The little that the C++ library's headers and the compiler still call in a viewer built
// without exceptions and linked without libstdc++ at run time: memory from the C library,
// and the library's reports of misuse, which would throw and here end the program
// (lean_runtime.cpp). Each viewer that links it says how it ends.
#pragma once

namespace lean_runtime {

// Says "pagepak viewer: " and what went wrong where the viewer's errors go, and ends the
// program at once. Defined by each viewer; it takes no memory, which may be what ran out.
[[noreturn]] void stop(const char* what);

}  // namespace lean_runtime
