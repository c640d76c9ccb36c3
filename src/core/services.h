// The viewer's only window on the machine: one function per DOS, BIOS or hardware service.
//
// Every function takes what the service takes and gives what it gives; a DOS call that
// can fail returns its carry flag (true = DOS reported a failure). Each target's folder
// under src/platform implements them: DOS with INT 21h, INT 10h, INT 11h, port I/O and
// far writes; Linux and Windows over the one model PC of src/platform/pc; the web page as
// imports from its JavaScript machine. Nothing here may need a heap, exceptions or the
// standard library: the same declarations are compiled freestanding for real mode.
#pragma once

#include <stdint.h>

// ---- DOS, INT 21h ----------------------------------------------------------------------

// 02h: write one character to standard output at the cursor (DOS tests for Ctrl-C).
void dosPutChar(uint8_t character);

// 07h: read one byte of standard input, no echo, no Ctrl-C test. 00h announces an
// extended key whose scan code the next call returns.
uint8_t dosReadKey();

// 08h: as 07h, but DOS tests for Ctrl-C and Ctrl-Break; with DOS's default handler a
// Ctrl-C ends the process right here.
uint8_t dosReadKeyCheckBreak();

// 3Ch: create (or truncate) the file named by the NUL-terminated name, normal attributes.
// On success the new handle is stored in handle. Returns the carry flag.
bool dosCreateFile(const char* name, uint16_t& handle);

// 3Eh: close a handle. Returns the carry flag: set when the file could not be closed (DOS
// writes what it still holds for the file then; the PC model's hosts put the file in its
// name's place).
bool dosCloseHandle(uint16_t handle);

// 40h: write count bytes to a handle. On success written holds the count DOS wrote,
// which is less than count on a full disk. Returns the carry flag.
bool dosWriteHandle(uint16_t handle, const void* bytes, uint16_t count, uint16_t& written);

// 4Ch: end the process with a return code.
[[noreturn]] void dosExit(uint8_t returnCode);

// The return codes the core ends with, which hosts read back: 0 for every ending but a
// failed write of the export or the printout.
constexpr uint8_t EXIT_DONE = 0;
constexpr uint8_t EXIT_WRITE_FAILED = 1;

// The program segment prefix: the command tail lies at 80h (count byte) and 81h on.
uint8_t pspByte(uint16_t offset);

// Where the document image lies: its fixed header (image offset 0, the entry jump) and
// its first line record (right behind the viewer's code on DOS).
const uint8_t* imageHeader();
const uint8_t* imageFirstRecord();

// ---- BIOS ------------------------------------------------------------------------------

// INT 10h 01h: set the cursor shape (CH start line, 20h hides it; CL end line).
void biosSetCursorShape(uint16_t shape);

// INT 10h 02h: move the cursor on display page 0.
void biosSetCursorPos(uint8_t row, uint8_t column);

// INT 10h 09h: write one character with an attribute at the cursor (BH 0, CX 1); the
// cursor does not move.
void biosWriteCharAttr(uint8_t character, uint8_t attribute);

// INT 10h 0Bh: set the border colour (BH 0, BL colour 0 to 15).
void biosSetBorder(uint8_t colour);

// INT 10h 12h, BL 10h: EGA/VGA configuration. Returns BX, which stays 0010h where no
// EGA/VGA BIOS answers; otherwise BH is 0 for colour and 1 for monochrome addressing.
uint16_t biosEgaInfo();

// INT 11h: the equipment word (bits 4 and 5: initial video mode, 3 = 80x25 monochrome).
uint16_t biosEquipment();

// The current video mode, the byte at 0040:0049.
uint8_t biosVideoMode();

// ---- Display hardware ------------------------------------------------------------------

// Text memory at segment (B800h or B000h) holds 16-bit cells: the character in the low
// byte, the attribute in the high byte. Both writers store one cell at a time, 16 bits
// each, from the lowest address up.

// Writes count copies of cell from offset 0.
void videoFill(uint16_t segment, uint16_t cell, uint16_t count);

// Writes the characters of a counted string (a length byte, then that many characters),
// each with attribute, as cells from a byte offset.
void videoWriteChars(uint16_t segment, uint16_t offset, const uint8_t* counted, uint8_t attribute);

// Port 3DAh, the CGA status register (bit 3: vertical retrace).
uint8_t readCgaStatus();

// Port 3D8h, the CGA mode control register.
void writeCgaModeControl(uint8_t value);
