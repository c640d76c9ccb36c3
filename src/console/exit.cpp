// The one way the program ends itself: the cursor given its standard shape, then DOS 4Ch.
#include "console/console.h"
#include "platform/services.h"
#include "screen/screen.h"

void exitProgram(uint8_t returnCode) {
    showCursor();
    dosExit(returnCode);
}
