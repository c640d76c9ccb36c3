// PC BIOS services: the INT 10h video calls, the INT 11h equipment word, the video mode byte.
//
// Some BIOSes return junk in AX from calls that answer nothing, so AX is always taken as
// changed. As with the DOS calls (dos_calls.cpp says why), constants are loaded into the
// registers by the asm with 16-bit moves.
#include "platform/dos/far_memory.h"
#include "core/services.h"

void biosSetCursorShape(uint16_t shape) {
    // 01h set cursor shape, CH start line, CL end line.
    if (__builtin_constant_p(shape))
        asm inline volatile("movw %w0, %%cx\n\tmovb $0x01, %%ah\n\tint $0x10" : : "i"(shape) : "ax", "cx");
    else
        asm inline volatile("movb $0x01, %%ah\n\tint $0x10" : : "c"(shape) : "ax");
}

void biosSetCursorPos(uint8_t row, uint8_t column) {
    // 02h set cursor position, BH page 0, DH row, DL column.
    asm inline volatile("movb %1, %%dh\n\tmovb $0x00, %%bh\n\tmovb $0x02, %%ah\n\tint $0x10"
                        : "+d"(column)
                        : "qmi"(row)
                        : "ax", "bx");
}

void biosWriteCharAttr(uint8_t character, uint8_t attribute) {
    // 09h write character and attribute at the cursor, BH page 0, CX one cell.
    asm inline volatile("movb $0x00, %%bh\n\tmovw $1, %%cx\n\tmovb $0x09, %%ah\n\tint $0x10"
                        : "+a"(character), "+b"(attribute)
                        :
                        : "cx");
}

void biosSetBorder(uint8_t colour) {
    // 0Bh set border colour, BH 0, BL colour.
    asm inline volatile("movb $0x00, %%bh\n\tmovb $0x0B, %%ah\n\tint $0x10" : "+b"(colour) : : "ax");
}

uint16_t biosEgaInfo() {
    // 12h with BL 10h, EGA/VGA configuration. An EGA or VGA answers BH (addressing), BL
    // (memory) and CX (switches); without one, BX comes back as it went in.
    uint16_t bx;
    asm inline volatile("movw $0x1200, %%ax\n\tmovw $0x0010, %%bx\n\tint $0x10" : "=b"(bx) : : "ax", "cx");
    return bx;
}

uint16_t biosEquipment() {
    uint16_t ax;
    asm inline volatile("int $0x11" : "=a"(ax));  // 11h equipment word
    return ax;
}

uint8_t biosVideoMode() {
    constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040, VIDEO_MODE = 0x0049;
    return far_memory::read8(BIOS_DATA_SEGMENT, VIDEO_MODE);
}
