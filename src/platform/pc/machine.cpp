// The machine's devices: text memory, the BIOS teletype, the CGA status port, keys and
// DOS's handles (1 standard output, 4 the printer, 5 and up files).
#include "platform/pc/machine.h"

#include <stdio.h>
#include <stdlib.h>

namespace pc {

namespace {

Machine* current = nullptr;

constexpr uint16_t STDOUT_HANDLE = 1;
constexpr uint16_t PRINTER_HANDLE = 4;
constexpr uint16_t FIRST_FILE_HANDLE = 5;  // 0 to 4 are DOS's standard handles
constexpr uint8_t CR = 0x0D, LF = 0x0A, BS = 0x08, BEL = 0x07, CTRL_C = 0x03;
constexpr uint16_t POWER_ON_CELL = 0x0720;  // a blank in 07h

}  // namespace

const AdapterAnswers& answersOf(Adapter adapter) {
    // Equipment bits 4 and 5: 2 = 80x25 colour, 3 = 80x25 monochrome; bit 0: a floppy drive.
    constexpr uint16_t COLOUR_EQUIPMENT = 2 << 4 | 1, MONO_EQUIPMENT = 3 << 4 | 1;
    static constexpr AdapterAnswers ANSWERS[] = {
        /* VgaColour */ {0x0003, COLOUR_EQUIPMENT, 3, 0xB800},  // BH 0 colour addressing, BL 3: 256 KB
        /* VgaMono   */ {0x0103, MONO_EQUIPMENT, 7, 0xB000},    // BH 1 monochrome addressing
        /* Cga       */ {0x0010, COLOUR_EQUIPMENT, 3, 0xB800},  // no EGA/VGA BIOS: BX unchanged
        /* Mda       */ {0x0010, MONO_EQUIPMENT, 7, 0xB000},
    };
    return ANSWERS[static_cast<unsigned>(adapter)];
}

Machine& running() {
    if (!current) {
        fputs("model PC: no machine is running\n", stderr);
        abort();
    }
    return *current;
}

Machine* setRunning(Machine* machine) {
    Machine* previous = current;
    current = machine;
    return previous;
}

Machine::Machine(Host& host) : host_(host) {
    for (auto& memory : textMemory)
        for (uint16_t& cell : memory) cell = POWER_ON_CELL;
    for (FileId& file : files_) file = NO_FILE;
    for (bool& whole : whole_) whole = false;
    // The command tail of a program started without arguments.
    psp[0x81] = CR;
}

void Machine::setDocumentAt(const uint8_t* header, const uint8_t* records, size_t recordBytes) {
    documentHeader = header;
    documentRecords = records;
    documentRecordBytes = recordBytes;
}

uint16_t* Machine::memoryAt(uint16_t segment) {
    if (segment == 0xB800) return textMemory[0];
    if (segment == 0xB000) return textMemory[1];
    return nullptr;
}

const uint16_t* Machine::memoryAt(uint16_t segment) const { return const_cast<Machine*>(this)->memoryAt(segment); }

void Machine::touchScreen() {
    if (screenTouched_) return;
    screenTouched_ = true;
    host_.takeScreen();
}

// The BIOS teletype as DOS console output uses it: characters keep the attribute of the
// cell they land on; CR, LF, BS and BEL act; the screen scrolls up from the bottom row.
void Machine::consoleWrite(uint8_t character) {
    uint16_t* screen = activeMemory();
    auto lineFeed = [&] {
        if (cursorRow + 1u < ROWS) {
            ++cursorRow;
            return;
        }
        auto blank = static_cast<uint16_t>((screen[cursorRow * COLUMNS + cursorColumn] & 0xFF00) | ' ');
        for (unsigned i = 0; i < (ROWS - 1) * COLUMNS; ++i) screen[i] = screen[i + COLUMNS];
        for (unsigned i = (ROWS - 1) * COLUMNS; i < ROWS * COLUMNS; ++i) screen[i] = blank;
    };
    touchScreen();
    switch (character) {
    case CR: cursorColumn = 0; return;
    case LF: lineFeed(); return;
    case BS: if (cursorColumn > 0) --cursorColumn; return;
    case BEL: return;
    default: break;
    }
    uint16_t& target = screen[cursorRow * COLUMNS + cursorColumn];
    target = static_cast<uint16_t>((target & 0xFF00) | character);
    if (++cursorColumn == COLUMNS) {
        cursorColumn = 0;
        lineFeed();
    }
}

void Machine::writeCharAttr(uint8_t character, uint8_t attribute) {
    if (cursorRow >= ROWS || cursorColumn >= COLUMNS) return host_.badAccess("cursor outside the screen");
    touchScreen();
    activeMemory()[cursorRow * COLUMNS + cursorColumn] = static_cast<uint16_t>(attribute << 8 | character);
}

uint16_t* Machine::textCells(uint16_t segment, uint16_t offset, unsigned count) {
    uint16_t* memory = memoryAt(segment);
    if (!memory || (offset & 1) || offset / 2 + count > TEXT_CELLS) {
        host_.badAccess("text memory write outside the 8192 cells");
        return nullptr;
    }
    touchScreen();
    videoWrites += count;
    return memory + offset / 2;
}

uint8_t Machine::readCgaStatus() {
    ++statusReads;
    bool retrace = !retraceNeverComes && statusReads % retracePeriod == 0;
    if (retrace) ++retraceSeen;
    return retrace ? 0x09 : 0x00;  // bit 3 vertical retrace, bit 0 display enable
}

uint8_t Machine::readKey(bool checkBreak) {
    uint8_t byte = host_.nextKey(checkBreak);
    // DOS's default Ctrl-C handler ends the process with no exit sequence of the program's.
    if (checkBreak && byte == CTRL_C) endProcess(Ending::CtrlBreak, 0);
    return byte;
}

FileId* Machine::fileOf(uint16_t handle) {
    unsigned index = handle - FIRST_FILE_HANDLE;
    if (handle < FIRST_FILE_HANDLE || index >= FILE_HANDLES || files_[index] == NO_FILE) return nullptr;
    return &files_[index];
}

bool Machine::writeHandle(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& written) {
    written = 0;
    if (handle == STDOUT_HANDLE && stdoutIsConsole) {
        for (uint16_t i = 0; i < count; ++i) consoleWrite(bytes[i]);
    } else if (handle == STDOUT_HANDLE || handle == PRINTER_HANDLE) {
        bool ok = handle == STDOUT_HANDLE ? host_.writeStandardOutput(bytes, count) : host_.writePrinter(bytes, count);
        if (!ok) return true;
    } else {
        FileId* file = fileOf(handle);
        if (!file) return true;
        long taken = host_.writeFile(*file, bytes, count);
        if (taken < static_cast<long>(count)) whole_[file - files_] = false;
        if (taken < 0) return true;  // DOS reports an error only when nothing went out
        written = static_cast<uint16_t>(taken);
        return false;
    }
    written = count;
    return false;
}

bool Machine::createFile(const char* name, uint16_t& handle) {
    // DOS gives the lowest handle that is free.
    unsigned index = 0;
    while (index < FILE_HANDLES && files_[index] != NO_FILE) ++index;
    if (index == FILE_HANDLES) return true;  // too many open files
    FileId file = host_.newFile(name);
    if (file == NO_FILE) return true;
    files_[index] = file;
    whole_[index] = true;
    handle = static_cast<uint16_t>(FIRST_FILE_HANDLE + index);
    return false;
}

bool Machine::closeHandle(uint16_t handle) {
    FileId* file = fileOf(handle);
    if (!file) return true;
    bool kept = host_.closeFile(*file, whole_[file - files_]);
    *file = NO_FILE;
    return !kept;
}

void Machine::endProcess(Ending how, uint8_t returnCode) {
    for (FileId& file : files_)
        if (file != NO_FILE) host_.closeFile(file, false), file = NO_FILE;
    host_.exitProcess(how, returnCode);
    abort();  // a host's exitProcess does not return; a call through the table is not known to
}

}  // namespace pc
