// The platform services on the running PC (pc::Machine).
#include "core/services.h"

#include "platform/pc/machine.h"

using pc::running;

// Forwards each service call to the machine that running() returns and keeps no state here.
// Character and file output meet in writeHandle: a single character is a one-byte write to handle
// 1, whose result and count are dropped. The cursor, border and mode-control setters only store
// values in the machine, while the two video writers fill its text cells directly.
void dosPutChar(uint8_t character) {
    uint16_t written;
    running().writeHandle(1, &character, 1, written);
}

uint8_t dosReadKey() { return running().readKey(false); }

uint8_t dosReadKeyCheckBreak() { return running().readKey(true); }

bool dosCreateFile(const char* name, uint16_t& handle) { return running().createFile(name, handle); }

bool dosCloseHandle(uint16_t handle) { return running().closeHandle(handle); }

bool dosWriteHandle(uint16_t handle, const void* bytes, uint16_t count, uint16_t& written) {
    return running().writeHandle(handle, static_cast<const uint8_t*>(bytes), count, written);
}

void dosExit(uint8_t returnCode) { running().endProcess(pc::Ending::Exited, returnCode); }

// The mask wraps the offset within 256 bytes, so 0x180 reads the byte at 0x80.
uint8_t pspByte(uint16_t offset) { return running().psp[offset & 0xFF]; }

const uint8_t* imageHeader() { return running().documentHeader; }
const uint8_t* imageFirstRecord() { return running().documentRecords; }

void biosSetCursorShape(uint16_t shape) { running().cursorShape = shape; }

void biosSetCursorPos(uint8_t row, uint8_t column) {
    pc::Machine& machine = running();
    machine.cursorRow = row;
    machine.cursorColumn = column;
}

void biosWriteCharAttr(uint8_t character, uint8_t attribute) { running().writeCharAttr(character, attribute); }

void biosSetBorder(uint8_t colour) { running().border = colour; }

uint16_t biosEgaInfo() { return running().answers().egaInfo; }

uint16_t biosEquipment() { return running().answers().equipment; }

uint8_t biosVideoMode() { return running().answers().videoMode; }

void videoFill(uint16_t segment, uint16_t cell, uint16_t count) {
    uint16_t* cells = running().textCells(segment, 0, count);
    // On null the whole fill is dropped, with no partial write.
    if (!cells) return;
    for (unsigned i = 0; i < count; ++i) cells[i] = cell;
}

// The first byte of counted is the length, so at most 255 characters follow, and zero writes none.
void videoWriteChars(uint16_t segment, uint16_t offset, const uint8_t* counted, uint8_t attribute) {
    unsigned count = counted[0];
    uint16_t* cells = running().textCells(segment, offset, count);
    if (!cells) return;
    // The attribute takes each cell's high byte: attribute 0x1F with character 0x41 gives 0x1F41.
    auto high = static_cast<uint16_t>(attribute << 8);
    for (unsigned i = 0; i < count; ++i) cells[i] = static_cast<uint16_t>(high | counted[1 + i]);
}

uint8_t readCgaStatus() { return running().readCgaStatus(); }

void writeCgaModeControl(uint8_t value) { running().modeControl = value; }
