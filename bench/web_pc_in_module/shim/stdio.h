// What machine.cpp asks of <stdio.h>, for a module without a C library: its one report
// goes nowhere (the module traps right after it).
#pragma once
#define stderr 0
static inline int fputs(const char*, int) { return 0; }
