// Reaching memory outside the program's segment (text memory, the BIOS data area) through FS.
//
// Compiled code never uses FS, but nothing here relies on that between statements: each
// accessor loads FS in the same asm statement that uses it. ES is left alone because g++
// uses it for its inlined string instructions and expects it to equal DS.
#pragma once

#include <stdint.h>

namespace far_memory {

// Stores a 16-bit word at segment:offset. The offset goes in BX, SI or DI so that the
// store uses 16-bit addressing and needs no address-size prefix.
inline void write16(uint16_t segment, uint16_t offset, uint16_t value) {
    asm inline volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%w2)"
                        :
                        : "rm,rm,rm"(segment), "r,r,r"(value), "b,S,D"(offset));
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
