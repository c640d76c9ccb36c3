// The module's one export besides its memory: the whole program, started by the page.
#include "core/frame/frame.h"

extern "C" __attribute__((export_name("runProgram"))) void webRunProgram() { runProgram(); }
