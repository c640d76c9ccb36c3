// The key map of the navigation keys and the bounds rule every movement passes through.
#include "core/document/document_image.h"
#include "core/screen/screen.h"
#include "core/viewer/viewer.h"

constinit ViewState view = {0, true};

// A proposal past the end keeps the page where it is; one before the start goes to 0.
int16_t clampTop(int16_t proposal) {
    if (proposal >= static_cast<int16_t>(lineCount())) return view.topLine;
    if (proposal < 0) return 0;
    return proposal;
}

void dispatchKey(KeyEvent key) {
    constexpr uint8_t HOME = 0x47, UP = 0x48, PGUP = 0x49, END = 0x4F, DOWN = 0x50, PGDN = 0x51;
    int top = view.topLine;
    switch (key.code) {
    case PGDN: top += PAGE_LINES; break;
    case PGUP: top -= PAGE_LINES; break;
    case UP: top -= 1; break;
    case DOWN: top += 1; break;
    case HOME: view.topLine = 0; return;
    case END: top = lineCount() - PAGE_LINES; break;
    default: view.redrawPending = false; return;  // not a navigation key: nothing moves
    }
    view.topLine = clampTop(static_cast<int16_t>(top));
}
