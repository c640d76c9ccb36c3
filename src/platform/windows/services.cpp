// The platform services on Windows: text memory, the BIOS cursor and border kept here and
// shown on the console; DOS handles as the process's standard output, files in the current
// directory and the spooler; keys from the console.
//
// The display answers as a VGA in colour text mode 3 would, so /c finds no CGA: port 3DAh
// shows the retrace bit at every read and the snow-safe waits return at once.
#include "core/services.h"

#include <windows.h>

#include <vector>

#include "platform/windows/console.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/machine.h"
#include "platform/windows/printer.h"

using windows_pc::COLUMNS;
using windows_pc::machine;
using windows_pc::ROWS;

namespace {

constexpr uint16_t STDOUT_HANDLE = 1, PRINTER_HANDLE = 4, FIRST_FILE_HANDLE = 5;
constexpr uint16_t COLOUR_SEGMENT = 0xB800;
constexpr uint8_t CR = 0x0D, LF = 0x0A, BS = 0x08, BEL = 0x07;

std::vector<HANDLE>& openFiles() {
    static std::vector<HANDLE> files;  // handle 5 is files[0]
    return files;
}

HANDLE fileOf(uint16_t handle) {
    size_t index = handle - FIRST_FILE_HANDLE;
    if (handle < FIRST_FILE_HANDLE || index >= openFiles().size()) return INVALID_HANDLE_VALUE;
    return openFiles()[index];
}

// The first write to text memory: from here the console shows the machine's screen.
void touchScreen() {
    if (!windows_console::takenOver()) windows_console::takeOver();
}

// Standard output is the screen once the viewer has it, as on DOS: handle 1 then writes
// like the DOS console. Redirected, it keeps going to its file.
bool stdoutIsScreen() { return windows_console::takenOver() && windows_console::isConsole(STDOUT_HANDLE); }

// The BIOS teletype as DOS console output uses it: characters keep the attribute of the
// cell they land on; CR, LF, BS and BEL act; the screen scrolls up from the bottom row.
void consoleWrite(uint8_t character) {
    windows_pc::Machine& pc = machine();
    uint16_t* screen = pc.textMemory;
    auto lineFeed = [&] {
        if (pc.cursorRow + 1u < ROWS) {
            ++pc.cursorRow;
            return;
        }
        uint16_t blank = static_cast<uint16_t>((screen[pc.cursorRow * COLUMNS + pc.cursorColumn] & 0xFF00) | ' ');
        for (unsigned i = 0; i < (ROWS - 1) * COLUMNS; ++i) screen[i] = screen[i + COLUMNS];
        for (unsigned i = (ROWS - 1) * COLUMNS; i < ROWS * COLUMNS; ++i) screen[i] = blank;
    };
    switch (character) {
    case CR: pc.cursorColumn = 0; return;
    case LF: lineFeed(); return;
    case BS: if (pc.cursorColumn > 0) --pc.cursorColumn; return;
    case BEL: return;
    default: break;
    }
    uint16_t& target = screen[pc.cursorRow * COLUMNS + pc.cursorColumn];
    target = static_cast<uint16_t>((target & 0xFF00) | character);
    if (++pc.cursorColumn == COLUMNS) {
        pc.cursorColumn = 0;
        lineFeed();
    }
}

}  // namespace

// ---- DOS ---------------------------------------------------------------------------------

void dosPutChar(uint8_t character) {
    uint16_t written;
    dosWriteHandle(STDOUT_HANDLE, &character, 1, written);
}

uint8_t dosReadKey() { return windows_keyboard::nextByte(false); }

uint8_t dosReadKeyCheckBreak() { return windows_keyboard::nextByte(true); }

bool dosCreateFile(const char* name, uint16_t& handle) {
    // The name is a bare 8.3 name (the loader has checked it): the current directory.
    HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return true;
    openFiles().push_back(file);
    handle = static_cast<uint16_t>(FIRST_FILE_HANDLE + openFiles().size() - 1);
    return false;
}

void dosCloseHandle(uint16_t handle) {
    HANDLE file = fileOf(handle);
    if (file == INVALID_HANDLE_VALUE) return;
    CloseHandle(file);
    openFiles()[handle - FIRST_FILE_HANDLE] = INVALID_HANDLE_VALUE;
}

bool dosWriteHandle(uint16_t handle, const void* bytes, uint16_t count, uint16_t& written) {
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    written = 0;
    if (handle == STDOUT_HANDLE) {
        if (stdoutIsScreen()) {
            for (uint16_t i = 0; i < count; ++i) consoleWrite(data[i]);
        } else if (!windows_console::writeStandard(STDOUT_HANDLE, data, count)) {
            return true;
        }
        written = count;
        return false;
    }
    if (handle == PRINTER_HANDLE) {
        if (!windows_printer::write(data, count)) return true;
        written = count;
        return false;
    }
    HANDLE file = fileOf(handle);
    if (file == INVALID_HANDLE_VALUE) return true;
    DWORD done = 0;
    // DOS reports an error only when nothing went out; a full disk shows as a short count.
    if (!WriteFile(file, data, count, &done, nullptr) && done == 0) return true;
    written = static_cast<uint16_t>(done);
    return false;
}

void dosExit(uint8_t returnCode) {
    windows_printer::abandon();
    for (HANDLE file : openFiles())
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    windows_console::restore();
    ExitProcess(returnCode);
}

uint8_t pspByte(uint16_t offset) { return machine().psp[offset & 0xFF]; }

const uint8_t* imageHeader() { return machine().header.data(); }
const uint8_t* imageFirstRecord() { return machine().records.data(); }

// ---- BIOS --------------------------------------------------------------------------------

void biosSetCursorShape(uint16_t shape) { machine().cursorShape = shape; }

void biosSetCursorPos(uint8_t row, uint8_t column) {
    machine().cursorRow = row;
    machine().cursorColumn = column;
}

void biosWriteCharAttr(uint8_t character, uint8_t attribute) {
    windows_pc::Machine& pc = machine();
    if (pc.cursorRow >= ROWS || pc.cursorColumn >= COLUMNS) return;
    touchScreen();
    pc.textMemory[pc.cursorRow * COLUMNS + pc.cursorColumn] = static_cast<uint16_t>(attribute << 8 | character);
}

void biosSetBorder(uint8_t colour) { machine().border = colour; }

uint16_t biosEgaInfo() { return 0x0003; }  // BH 0: colour addressing; BL 3: 256 KB

uint16_t biosEquipment() { return 0x0021; }  // 80 x 25 colour, one floppy drive

uint8_t biosVideoMode() { return 3; }

// ---- Display hardware ------------------------------------------------------------------

void videoFill(uint16_t segment, uint16_t cell, uint16_t count) {
    if (segment != COLOUR_SEGMENT) return;
    touchScreen();
    uint16_t* memory = machine().textMemory;
    for (unsigned i = 0; i < count && i < windows_pc::TEXT_CELLS; ++i) memory[i] = cell;
}

// A counted string: its length byte, then the characters, each given the attribute.
void videoWriteChars(uint16_t segment, uint16_t offset, const uint8_t* counted, uint8_t attribute) {
    if (segment != COLOUR_SEGMENT || (offset & 1)) return;
    touchScreen();
    uint16_t* memory = machine().textMemory;
    auto high = static_cast<uint16_t>(attribute << 8);
    for (unsigned i = 0, cell = offset / 2u; i < counted[0] && cell < windows_pc::TEXT_CELLS; ++i, ++cell)
        memory[cell] = static_cast<uint16_t>(high | counted[1 + i]);
}

uint8_t readCgaStatus() { return 0x09; }  // bit 3 vertical retrace, bit 0 display enable

void writeCgaModeControl(uint8_t) {}
