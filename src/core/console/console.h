// The console: keys through DOS, writes to standard output and the end of the process.
// It lies on the screen (the end of the process resets it) and under the viewer, the
// export and the program frame, which all talk to the user through it.
#pragma once

#include <stdint.h>

#include "core/services.h"

struct KeyEvent {
    bool extended;  // DOS delivered 00h first; code is the scan code
    uint8_t code;   // character code, or scan code of an extended key
};

constexpr uint8_t KEY_ESC = 0x1B;

// One key: a byte, or 00h and the scan code of an extended key.
KeyEvent readKey();

// Writes a byte range to standard output in one DOS write; the outcome is not examined.
void writeStdout(const void* bytes, uint16_t count);

// The standard cursor shape again, then the end of the process with this return code.
[[noreturn]] void exitProgram(uint8_t returnCode = EXIT_DONE);
