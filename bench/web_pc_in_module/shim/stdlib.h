// What machine.cpp asks of <stdlib.h>, for a module without a C library.
#pragma once
[[noreturn]] static inline void abort() { __builtin_trap(); }
