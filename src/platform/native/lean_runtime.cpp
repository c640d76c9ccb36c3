// How the native viewer ends on what the C++ library's headers report (the rest of its lean
// run time is platform/runtime/lean_runtime.cpp): on standard error, then abort. With these
// the viewer needs nothing of libstdc++ at run time.
#include "platform/runtime/lean_runtime.h"

#include <cstdio>
#include <cstdlib>

void lean_runtime::stop(const char* what) {
    std::fprintf(stderr, "pagepak viewer: %s\n", what);
    std::abort();
}
