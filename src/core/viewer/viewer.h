// The viewer: the position in the document, the key map and the page-number entry.
#pragma once

#include <stdint.h>

#include "core/console/console.h"

struct ViewState {
    int16_t topLine;     // line on row 0, always 0 <= topLine < lineCount
    bool redrawPending;  // draw the page at topLine before the next key is read
};

extern ViewState view;

void dispatchKey(KeyEvent key);
int16_t clampTop(int16_t proposal);

// The block that sets up the digit reader and receives what was typed.
struct DigitBuffer {
    uint8_t maximum;   // 3
    uint8_t slots[3];  // accepted characters; CR after the last digit when Enter ends early
    uint8_t lowest;    // '0'
    uint8_t highest;   // '9'
};

void enterPageNumber(uint8_t code);
void showPagePrompt();
bool readDigits(DigitBuffer& buffer);  // true when the entry was cancelled
int16_t pageNumberToTop(const DigitBuffer& buffer, uint8_t digitCount);
extern uint8_t digitCount;
