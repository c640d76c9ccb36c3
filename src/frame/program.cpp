// The program's spine: start-up, the main loop with one key a turn, and the exit.
#include "frame/frame.h"
#include "platform/services.h"
#include "screen/screen.h"
#include "viewer/viewer.h"

void writeStdout(const void* bytes, uint16_t count) {
    uint16_t written;
    dosWriteHandle(1, bytes, count, written);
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

void exitProgram() {
    showCursor();
    dosExit(0);
}
