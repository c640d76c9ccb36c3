// The platform boundary on the web: every service is an import of the module from "pc",
// which the page's JavaScript (machine.js) implements over a model of the PC.
//
// The imports take the services' own arguments; where a service gives a second result
// through a reference, the import is handed the address of that variable in the module's
// memory and stores it there.
#include "core/services.h"

#define PC_IMPORT(name) __attribute__((import_module("pc"), import_name(#name)))

namespace pc {
PC_IMPORT(dosPutChar) void dosPutChar(uint8_t character);
// The two key reads may suspend the module until a key arrives (see keys in machine.js).
PC_IMPORT(dosReadKey) uint8_t dosReadKey();
PC_IMPORT(dosReadKeyCheckBreak) uint8_t dosReadKeyCheckBreak();
PC_IMPORT(dosCreateFile) bool dosCreateFile(const char* name, uint16_t* handle);
PC_IMPORT(dosCloseHandle) void dosCloseHandle(uint16_t handle);
PC_IMPORT(dosWriteHandle) bool dosWriteHandle(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written);
[[noreturn]] PC_IMPORT(dosExit) void dosExit(uint8_t returnCode);
PC_IMPORT(pspByte) uint8_t pspByte(uint16_t offset);
PC_IMPORT(imageHeader) const uint8_t* imageHeader();
PC_IMPORT(imageFirstRecord) const uint8_t* imageFirstRecord();
PC_IMPORT(biosSetCursorShape) void biosSetCursorShape(uint16_t shape);
PC_IMPORT(biosSetCursorPos) void biosSetCursorPos(uint8_t row, uint8_t column);
PC_IMPORT(biosWriteCharAttr) void biosWriteCharAttr(uint8_t character, uint8_t attribute);
PC_IMPORT(biosSetBorder) void biosSetBorder(uint8_t colour);
PC_IMPORT(biosEgaInfo) uint16_t biosEgaInfo();
PC_IMPORT(biosEquipment) uint16_t biosEquipment();
PC_IMPORT(biosVideoMode) uint8_t biosVideoMode();
PC_IMPORT(videoFill) void videoFill(uint16_t segment, uint16_t cell, uint16_t count);
PC_IMPORT(videoWriteChars) void videoWriteChars(uint16_t segment, uint16_t offset, const uint8_t* counted, uint8_t attribute);
PC_IMPORT(readCgaStatus) uint8_t readCgaStatus();
PC_IMPORT(writeCgaModeControl) void writeCgaModeControl(uint8_t value);
}  // namespace pc

void dosPutChar(uint8_t character) { pc::dosPutChar(character); }
uint8_t dosReadKey() { return pc::dosReadKey(); }
uint8_t dosReadKeyCheckBreak() { return pc::dosReadKeyCheckBreak(); }
bool dosCreateFile(const char* name, uint16_t& handle) { return pc::dosCreateFile(name, &handle); }
bool dosCloseHandle(uint16_t handle) {
    pc::dosCloseHandle(handle);
    return false;  // the page writes no files: /f is its download
}
bool dosWriteHandle(uint16_t handle, const void* bytes, uint16_t count, uint16_t& written) {
    return pc::dosWriteHandle(handle, bytes, count, &written);
}
void dosExit(uint8_t returnCode) { pc::dosExit(returnCode); }
uint8_t pspByte(uint16_t offset) { return pc::pspByte(offset); }
const uint8_t* imageHeader() { return pc::imageHeader(); }
const uint8_t* imageFirstRecord() { return pc::imageFirstRecord(); }
void biosSetCursorShape(uint16_t shape) { pc::biosSetCursorShape(shape); }
void biosSetCursorPos(uint8_t row, uint8_t column) { pc::biosSetCursorPos(row, column); }
void biosWriteCharAttr(uint8_t character, uint8_t attribute) { pc::biosWriteCharAttr(character, attribute); }
void biosSetBorder(uint8_t colour) { pc::biosSetBorder(colour); }
uint16_t biosEgaInfo() { return pc::biosEgaInfo(); }
uint16_t biosEquipment() { return pc::biosEquipment(); }
uint8_t biosVideoMode() { return pc::biosVideoMode(); }
void videoFill(uint16_t segment, uint16_t cell, uint16_t count) { pc::videoFill(segment, cell, count); }
void videoWriteChars(uint16_t segment, uint16_t offset, const uint8_t* counted, uint8_t attribute) {
    pc::videoWriteChars(segment, offset, counted, attribute);
}
uint8_t readCgaStatus() { return pc::readCgaStatus(); }
void writeCgaModeControl(uint8_t value) { pc::writeCgaModeControl(value); }
