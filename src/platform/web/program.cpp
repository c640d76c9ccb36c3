// The module's exports besides its memory: the whole program, started by the page, and the
// line on the screen's top row, from which the page names the page it shows in its address.
#include "core/frame/frame.h"

extern "C" __attribute__((export_name("runProgram"))) void webRunProgram() { runProgram(); }
extern "C" __attribute__((export_name("topLine"))) int16_t webTopLine() { return shownTopLine(); }
