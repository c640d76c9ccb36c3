// The program frame: start-up, the main loop, the exit, keys and the command tail.
#pragma once

#include <stdint.h>

struct KeyEvent {
    bool extended;  // DOS delivered 00h first; code is the scan code
    uint8_t code;   // character code, or scan code of an extended key
};

constexpr uint8_t KEY_ESC = 0x1B;

void startUp();
[[noreturn]] void runViewer();
[[noreturn]] void exitProgram();
KeyEvent readKey();
void parseCommandTail();

// Writes a byte range to standard output in one DOS write; the outcome is not examined.
void writeStdout(const void* bytes, uint16_t count);
