// The display hardware the viewer touches directly: text memory cells and the CGA ports.
#include "platform/dos/far_memory.h"
#include "core/services.h"

void videoFill(uint16_t segment, uint16_t cell, uint16_t count) { far_memory::fill16(segment, cell, count); }

void videoWriteChars(uint16_t segment, uint16_t offset, const uint8_t* counted, uint8_t attribute) {
    far_memory::writeCounted(segment, offset, counted, attribute);
}

uint8_t readCgaStatus() {
    uint8_t status;
    asm inline volatile("movw $0x3DA, %%dx\n\tinb %%dx, %0" : "=a"(status) : : "dx");  // CGA status register
    return status;
}

void writeCgaModeControl(uint8_t value) {
    asm inline volatile("movw $0x3D8, %%dx\n\toutb %0, %%dx" : : "a"(value) : "dx");  // CGA mode control register
}
