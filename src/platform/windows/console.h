// The Windows console: the viewer's own screen buffer, the rows that changed written to
// it before each wait for a key, and the console given back as it was on every way out.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/windows/machine.h"

namespace windows_console {

// Finds the console, if the program has one, and notes what must be given back.
void open();

// True when there is a console to show the screen in.
bool hasScreen();

// The console window's title while the viewer's screen is shown; "" leaves it alone.
void setTitle(const std::wstring& title);

// The glyphs of 80h-FFh in the document's code page, which the screen shows (code page
// 437's until set); kept by the caller.
void setHighGlyphs(const char16_t* glyphs);

// The first write to text memory: the viewer's screen buffer becomes the active one.
void takeOver();
bool takenOver();

// Brings the console up to date with the machine: the rows that changed and the cursor;
// with everything, or when the window has changed size, the buffer fitted to the window
// again and all of it written. Before the screen is taken over only the cursor's
// visibility is given to the console.
void show(const windows_pc::Machine& machine, bool everything);

// Remembers the input mode before the key reader changes it, so that restore puts it back.
void noteInputMode(void* input, uint32_t mode);

// The original screen buffer active again, with its cursor, and the input mode as it was.
// Safe from any thread; the first call does it and later ones do nothing, and nothing is
// shown after it.
void restore();

// Writes to standard output or standard error (handle 1 or 2): code page 437 text as its
// glyphs on a console, the bytes as they are to a file or a pipe. False when it fails.
bool writeStandard(unsigned handle, const uint8_t* bytes, size_t count);
bool isConsole(unsigned handle);

// A message of the Windows program's own (not the viewer's) in UTF-8: as its characters on
// a console, as UTF-8 bytes to a file or a pipe.
void writeMessage(unsigned handle, const char* utf8, size_t count);

}  // namespace windows_console
