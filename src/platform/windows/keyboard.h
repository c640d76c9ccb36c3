// Keys as DOS functions 07h and 08h read them: from the console's key events, or, when
// standard input is redirected, its bytes as they are.
#pragma once

#include <stdint.h>

namespace windows_keyboard {

// Called before every wait for a key with everything false (the rows that changed); with
// everything true when the window has changed size, and again after each half second
// without a key, since not every console reports a new size (Wine's in a terminal does not).
using BeforeWait = void (*)(bool everything);

void open(BeforeWait beforeWait);

// The next byte: a character, or 00h and then the scan code of an extended key. Once
// redirected input has ended, every read gives Esc, so the viewer always ends.
// checkBreak is DOS's Ctrl-C test (function 08h): Ctrl-C or Ctrl-Break read here ends
// the process as DOS's default handler would, after the console is given back.
uint8_t nextByte(bool checkBreak);

// From the console's control handler (another thread): Ctrl-C or Ctrl-Break pressed. Once
// the viewer reads keys from the console they are handed to it as keys, so that they mean
// what they mean under DOS where they are read; true then. False when nobody reads them.
bool controlPressed(bool isBreak);

// The exit code of a program ended by Ctrl-C (STATUS_CONTROL_C_EXIT).
constexpr uint32_t INTERRUPTED_EXIT_CODE = 0xC000013A;

}  // namespace windows_keyboard
