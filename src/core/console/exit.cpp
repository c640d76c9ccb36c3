// The one way the program ends itself: the cursor given its standard shape, then DOS 4Ch.
#include "core/console/console.h"
#include "core/services.h"
#include "core/screen/screen.h"

void exitProgram(uint8_t returnCode) {
    showCursor();
    dosExit(returnCode);
}
