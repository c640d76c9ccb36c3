// Where the program's own parts lie in its one segment: the PSP, the header, the records.
//
// CS, DS, ES and SS all hold the PSP's segment (the MZ header puts CS and SS there), so a
// near pointer reaches all three.
#include "core/services.h"

// Defined by the linker script: the image starts at offset 100h with the entry jump and
// the header fields; the first line record lies right behind the last byte of code.
extern "C" const uint8_t dosImageStart[];
extern "C" const uint8_t dosFirstRecord[];

uint8_t pspByte(uint16_t offset) { return *reinterpret_cast<const uint8_t*>(uintptr_t{offset}); }

const uint8_t* imageHeader() { return dosImageStart; }
const uint8_t* imageFirstRecord() { return dosFirstRecord; }
