// Jumping to a page by typing its number on the status row.
#include "core/services.h"
#include "core/screen/screen.h"
#include "core/viewer/viewer.h"

namespace {
constinit DigitBuffer digits = {3, {0, 0, 0}, '0', '9'};
constinit const char pagePrompt[] = "Page:    ";
constexpr uint8_t PROMPT_COLUMN = 44;
constexpr uint8_t DIGITS_COLUMN = 50;
constexpr uint8_t CR = 0x0D;
}  // namespace

constinit uint8_t digitCount = 0;

void showPagePrompt() {
    setCursorPos(STATUS_ROW, PROMPT_COLUMN);
    writeStdout(pagePrompt, sizeof pagePrompt - 1);
    setCursorPos(STATUS_ROW, DIGITS_COLUMN);
}

// Reads up to `maximum` characters between the bounds that follow the slots; Enter ends
// early, Esc cancels, anything else is dropped without a sign.
bool readDigits(DigitBuffer& buffer) {
    const uint8_t* block = reinterpret_cast<const uint8_t*>(&buffer);
    uint8_t maximum = block[0];
    uint8_t lowest = block[1 + maximum], highest = block[2 + maximum];
    digitCount = 0;
    for (;;) {
        uint8_t character = dosReadKeyCheckBreak();  // 08h: a Ctrl-C ends the process here
        if (character == KEY_ESC) return true;
        if (character == CR) {
            buffer.slots[digitCount] = CR;
            return false;
        }
        if (character < lowest || character > highest) continue;
        buffer.slots[digitCount++] = character;
        dosPutChar(character);
        if (digitCount == maximum) return false;
    }
}

int16_t pageNumberToTop(const DigitBuffer& buffer, uint8_t count) {
    if (count == 0) return view.topLine;  // Enter alone: the page on screen again
    unsigned number = 0;  // 0 to 999; leading zeros allowed
    for (unsigned i = 0; i != count; ++i)
        number = number * 10 + (buffer.slots[i] - '0');
    return clampTop(static_cast<int16_t>((static_cast<int>(number) - 1) * PAGE_LINES));
}

void enterPageNumber(uint8_t code) {
    if (code >= '0' && code <= '9') {
        showCursor();
        showPagePrompt();
        if (!readDigits(digits)) {
            view.topLine = pageNumberToTop(digits, digitCount);
            view.redrawPending = true;
        }
    }
    drawStatusLine();  // erases the prompt and the echoed digits
    hideCursor();
}
