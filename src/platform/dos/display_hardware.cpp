// The display hardware the viewer touches directly: text memory cells and the CGA ports.
#include "platform/dos/far_memory.h"
#include "platform/services.h"

void videoPoke(uint16_t segment, uint16_t offset, uint16_t cell) {
    far_memory::write16(segment, offset, cell);
}

uint8_t readCgaStatus() {
    uint8_t status;
    asm inline volatile("movw $0x3DA, %%dx\n\tinb %%dx, %0" : "=a"(status) : : "dx");  // CGA status register
    return status;
}

void writeCgaModeControl(uint8_t value) {
    asm inline volatile("movw $0x3D8, %%dx\n\toutb %0, %%dx" : : "a"(value) : "dx");  // CGA mode control register
}
