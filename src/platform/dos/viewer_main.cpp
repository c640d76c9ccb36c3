// Where the entry code hands over to the viewer: start-up, then the main loop.
#include "frame/frame.h"

// Reached by a jump from the entry code, with the stack as DOS left it; never returns.
extern "C" [[noreturn]] __attribute__((used, externally_visible)) void dosViewerMain() {
    startUp();
    runViewer();
}
