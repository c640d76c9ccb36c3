// The program's spine: start-up, then the main loop with one key a turn, until Esc.
#include "core/console/console.h"
#include "core/frame/frame.h"
#include "core/screen/screen.h"
#include "core/viewer/viewer.h"

void runProgram() {
    startUp();
    runViewer();
}

void startUp() {
    hideCursor();
    detectAdapter();
    parseCommandTail();  // returns only when the document is to be shown
    if (display.videoSegment == COLOUR_SEGMENT) {
        display.textAttribute = documentImage().colourAttribute;
        resetScreen();
    } else {
        clearPageArea();  // the status row, border and mode register stay as found
    }
    drawStatusLine();
}

void runViewer() {
    for (;;) {
        if (view.redrawPending) drawPage(view.topLine);
        view.redrawPending = true;
        KeyEvent key = readKey();
        if (key.code == KEY_ESC) break;  // also an extended key with scan code 1Bh
        if (!key.extended) {
            view.redrawPending = false;
            enterPageNumber(key.code);
        } else {
            dispatchKey(key);
        }
    }
    display.textAttribute = 0x07;
    resetScreen();
    exitProgram();
}
