// The layout of the launcher's capture file, shared by the launcher and the test that
// reads it: the header, then B800h and B000h text memory as the program left them, then
// both first screens as the snapshot saw them, then the cycle count at each key read.
#pragma once

#include <stdint.h>

namespace capture {

constexpr char MAGIC[4] = {'P', 'P', 'C', '1'};
constexpr uint16_t TEXT_BYTES = 16384;     // 8192 cells, the reset area
constexpr uint16_t SNAPSHOT_BYTES = 4000;  // 80 x 25 cells
constexpr uint16_t BEFORE_CELL = 0x4E2A;   // '*' yellow on red, on every cell before the run
constexpr uint16_t BEFORE_CURSOR_SHAPE = 0x0001;
// Key reads whose time stamp counter (the low 32 bits) is kept; DOSBox counts emulated
// cycles in it, so with a fixed cycle rate the difference of two is what ran between them.
constexpr uint16_t KEY_TIMES = 128;

struct Header {
    char magic[4];
    uint16_t execError;        // 0, or the DOS error code of 4Bh
    uint16_t childReturn;      // 4Dh: AL the return code, AH 0 for a normal end
    uint16_t cursorShape;      // INT 10h 03h after the program ended: CH start, CL end line
    uint16_t cursorPosition;   // DH row, DL column
    uint8_t videoMode;         // 0040:0049
    uint8_t vgaBorder;         // the VGA overscan register; meaningful on a VGA only
    uint16_t keyReads;         // calls of DOS functions 07h and 08h
    uint16_t snapshotTakenAt;  // the key read the snapshot was taken at, 0: none
    uint16_t snapshotCursorShape;
    uint16_t snapshotCursorPosition;
    uint16_t stackDepth;       // bytes below FFFEh the program's stack reached
    uint8_t snapshotBorder;    // the VGA overscan register at the snapshot
    uint8_t reserved[7];
} __attribute__((packed));

static_assert(sizeof(Header) == 32);

constexpr uint32_t COLOUR_TEXT_OFFSET = sizeof(Header);
constexpr uint32_t MONO_TEXT_OFFSET = COLOUR_TEXT_OFFSET + TEXT_BYTES;
constexpr uint32_t COLOUR_SNAPSHOT_OFFSET = MONO_TEXT_OFFSET + TEXT_BYTES;
constexpr uint32_t MONO_SNAPSHOT_OFFSET = COLOUR_SNAPSHOT_OFFSET + SNAPSHOT_BYTES;
constexpr uint32_t KEY_CYCLES_OFFSET = MONO_SNAPSHOT_OFFSET + SNAPSHOT_BYTES;
constexpr uint32_t FILE_SIZE = KEY_CYCLES_OFFSET + KEY_TIMES * 4;

}  // namespace capture
