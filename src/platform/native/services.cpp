// The platform services on the model PC.
#include "core/services.h"

#include "platform/native/model_pc.h"

using model::runningPc;

namespace {
constexpr uint8_t CTRL_C = 0x03;
}

void dosPutChar(uint8_t character) {
    uint16_t written;
    runningPc().writeHandle(1, &character, 1, written);
}

uint8_t dosReadKey() { return runningPc().keys->nextByte(); }

uint8_t dosReadKeyCheckBreak() {
    model::ModelPc& pc = runningPc();
    uint8_t byte = pc.keys->nextByte();
    // DOS's default Ctrl-C handler ends the process with no exit sequence of the program's.
    if (byte == CTRL_C) pc.endProcess(model::Ending::CtrlBreak, 0);
    return byte;
}

bool dosCreateFile(const char* name, uint16_t& handle) { return runningPc().createFile(name, handle); }

void dosCloseHandle(uint16_t handle) { runningPc().closeHandle(handle); }

bool dosWriteHandle(uint16_t handle, const void* bytes, uint16_t count, uint16_t& written) {
    return runningPc().writeHandle(handle, static_cast<const uint8_t*>(bytes), count, written);
}

void dosExit(uint8_t returnCode) { runningPc().endProcess(model::Ending::Exited, returnCode); }

// The mask keeps the index within 256 bytes, so a larger offset wraps round: 181h reads byte 81h.
uint8_t pspByte(uint16_t offset) { return runningPc().psp[offset & 0xFF]; }

const uint8_t* imageHeader() { return runningPc().documentHeader; }
const uint8_t* imageFirstRecord() { return runningPc().documentRecords; }

void biosSetCursorShape(uint16_t shape) { runningPc().cursorShape = shape; }

// Any position is stored as given; the range is checked only when biosWriteCharAttr uses it.
void biosSetCursorPos(uint8_t row, uint8_t column) {
    model::ModelPc& pc = runningPc();
    pc.cursorRow = row;
    pc.cursorColumn = column;
}

void biosWriteCharAttr(uint8_t character, uint8_t attribute) {
    model::ModelPc& pc = runningPc();
    if (pc.cursorRow >= model::ROWS || pc.cursorColumn >= model::COLUMNS)
        model::fault("cursor outside the screen");
    pc.touchScreen();
    // A cell holds the attribute in its high byte and the character in its low one: 07h and 41h
    // give 0741h. The cursor stays where it is, so the caller moves it before the next character.
    pc.activeMemory()[pc.cursorRow * model::COLUMNS + pc.cursorColumn] =
        static_cast<uint16_t>(attribute << 8 | character);
}

void biosSetBorder(uint8_t colour) { runningPc().border = colour; }

uint16_t biosEgaInfo() { return runningPc().answers().egaInfo; }

uint16_t biosEquipment() { return runningPc().answers().equipment; }

uint8_t biosVideoMode() { return runningPc().answers().videoMode; }

// The cells count from offset on, checked to lie inside the text memory at segment.
static uint16_t* textCells(model::ModelPc& pc, uint16_t segment, uint16_t offset, unsigned count) {
    uint16_t* memory = pc.memoryAt(segment);
    // offset counts bytes and count counts cells of two bytes, so an odd offset would straddle two
    // cells. Offset 16380 is cell 8190, which leaves room for exactly two.
    if (!memory || (offset & 1) || offset / 2 + count > model::TEXT_CELLS)
        model::fault("text memory write outside the 8192 cells");
    pc.touchScreen();
    // Counts cells, not calls; biosWriteCharAttr does not add to it.
    pc.videoWrites += count;
    return memory + offset / 2;
}

void videoFill(uint16_t segment, uint16_t cell, uint16_t count) {
    uint16_t* cells = textCells(runningPc(), segment, 0, count);
    for (unsigned i = 0; i < count; ++i) cells[i] = cell;
}

// counted starts with its length: 02 41 42 writes two cells, and a length of 0 writes none, though
// the range is still checked.
void videoWriteChars(uint16_t segment, uint16_t offset, const uint8_t* counted, uint8_t attribute) {
    unsigned count = counted[0];
    uint16_t* cells = textCells(runningPc(), segment, offset, count);
    auto high = static_cast<uint16_t>(attribute << 8);
    for (unsigned i = 0; i < count; ++i) cells[i] = static_cast<uint16_t>(high | counted[1 + i]);
}

uint8_t readCgaStatus() {
    model::ModelPc& pc = runningPc();
    ++pc.statusReads;
    // Time passes by reads, not by a clock: with a period of 4, reads 4, 8 and 12 see the retrace.
    // The period must not be 0 unless retraceNeverComes is set, which skips the division.
    bool retrace = !pc.retraceNeverComes && pc.statusReads % pc.retracePeriod == 0;
    if (retrace) ++pc.retraceSeen;
    return retrace ? 0x09 : 0x00;  // bit 3 vertical retrace, bit 0 display enable
}

void writeCgaModeControl(uint8_t value) { runningPc().modeControl = value; }
