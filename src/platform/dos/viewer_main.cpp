// Where the entry code hands over to the program.
#include "core/frame/frame.h"

// Reached by a jump from the entry code, with the stack as DOS left it; never returns.
extern "C" [[noreturn]] __attribute__((used, externally_visible)) void dosViewerMain() { runProgram(); }
