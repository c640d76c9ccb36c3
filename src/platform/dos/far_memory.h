// Reaching memory outside the program's segment (text memory, the BIOS data area) through FS
// and, for string stores, ES.
//
// Compiled code never uses FS, but nothing here relies on that between statements: each
// accessor loads FS in the same asm statement that uses it. g++ uses ES for its inlined
// string instructions and expects it to equal DS: the string stores load it and put DS's
// value back within the one asm statement.
#pragma once

#include <stdint.h>

namespace far_memory {

// Stores count copies of a 16-bit word from segment:0 upward: one REP STOSW, ES loaded once.
inline void fill16(uint16_t segment, uint16_t value, uint16_t count) {
    asm inline volatile("pushw %%es\n\tmovw %w[segment], %%es\n\txorw %%di, %%di\n\trep stosw\n\tpopw %%es"
                        : "+c"(count)
                        : [segment] "rm"(segment), "a"(value)
                        : "di", "memory");
}

// Stores the bytes of a counted string (length byte first), each with attribute as the
// high byte, as 16-bit words from segment:offset upward: LODSB, STOSW, LOOP per byte.
inline void writeCounted(uint16_t segment, uint16_t offset, const uint8_t* counted, uint8_t attribute) {
    asm inline volatile("pushw %%es\n\tmovw %w[segment], %%es\n\tlodsb\n\tmovzbw %%al, %%cx\n\t"
                        "movb %[attribute], %%ah\n\tjcxz 2f\n1:\tlodsb\n\tstosw\n\tloop 1b\n2:\tpopw %%es"
                        : "+S"(counted), "+D"(offset)
                        : [segment] "rm"(segment), [attribute] "q"(attribute)
                        : "ax", "cx", "memory");
}

// Loads the byte at segment:offset. Called with constant offsets, which the memory operand
// turns into a plain 16-bit displacement; a constant segment goes through AX.
inline uint8_t read8(uint16_t segment, uint16_t offset) {
    uint8_t value;
    const uint8_t& at = *reinterpret_cast<const uint8_t*>(uintptr_t{offset});
    if (__builtin_constant_p(segment))
        asm inline volatile("movw %w1, %%ax\n\tmovw %%ax, %%fs\n\tmovb %%fs:%2, %0"
                            : "=a"(value)
                            : "i"(segment), "m"(at));
    else
        asm inline volatile("movw %w1, %%fs\n\tmovb %%fs:%2, %0" : "=q"(value) : "rm"(segment), "m"(at));
    return value;
}

}  // namespace far_memory
