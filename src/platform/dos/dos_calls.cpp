// MS-DOS services through INT 21h: console, files, handles and the end of the process.
//
// AH selects the function; DOS keeps every register except those it answers in, and a
// failed call sets the carry flag, which comes out through the "=@ccc" flag output.
//
// g++ -m16 loads a constant into a register with a 32-bit move: an operand-size prefix and
// two bytes more than a 16-bit move. These functions are inlined into their callers, so
// where the arguments are constants there, the asm loads its registers itself with 16-bit
// moves; where they are not, register constraints let g++ leave them where they are.
// "asm inline" makes g++ count each statement as one instruction when it weighs inlining.
#include "core/services.h"

void dosPutChar(uint8_t character) {
    // 02h character output, DL = character; DOS answers the character in AL.
    asm inline volatile("movb $0x02, %%ah\n\tint $0x21" : : "d"(character) : "ax");
}

uint8_t dosReadKey() {
    uint8_t character;
    asm inline volatile("movb $0x07, %%ah\n\tint $0x21" : "=a"(character));  // 07h direct console input
    return character;
}

uint8_t dosReadKeyCheckBreak() {
    uint8_t character;
    asm inline volatile("movb $0x08, %%ah\n\tint $0x21" : "=a"(character));  // 08h input with Ctrl-C test
    return character;
}

bool dosCreateFile(const char* name, uint16_t& handle) {
    // 3Ch create file, CX = 0 (normal attributes), DS:DX = name; AX = handle or error code.
    uint16_t ax;
    bool failed;
    asm inline volatile("movw %w[name], %%dx\n\txorw %%cx, %%cx\n\tmovb $0x3C, %%ah\n\tint $0x21"
                        : "=@ccc"(failed), "=a"(ax)
                        : [name] "g"(name)
                        : "cx", "dx", "memory");
    handle = ax;  // the error code after a failure, which callers do not read
    return failed;
}

bool dosCloseHandle(uint16_t handle) {
    // 3Eh close handle, BX = handle; AX holds an error code on failure.
    bool failed;
    asm inline volatile("movb $0x3E, %%ah\n\tint $0x21" : "=@ccc"(failed) : "b"(handle) : "ax");
    return failed;
}

bool dosWriteHandle(uint16_t handle, const void* bytes, uint16_t count, uint16_t& written) {
    // 40h write to handle, BX = handle, CX = count, DS:DX = bytes; AX = count written or
    // the error code.
    uint16_t ax;
    bool failed;
    if (__builtin_constant_p(handle) && __builtin_constant_p(count)) {
        asm inline volatile("movw %w[handle], %%bx\n\tmovw %w[count], %%cx\n\tmovw %w[bytes], %%dx\n\t"
                            "movb $0x40, %%ah\n\tint $0x21"
                            : "=@ccc"(failed), "=a"(ax)
                            : [handle] "g"(handle), [count] "g"(count), [bytes] "g"(bytes)
                            : "bx", "cx", "dx", "memory");
    } else {
        asm inline volatile("movb $0x40, %%ah\n\tint $0x21"
                            : "=@ccc"(failed), "=a"(ax)
                            : "b"(handle), "c"(count), "d"(bytes)
                            : "memory");
    }
    written = ax;  // the error code after a failure, which callers do not read
    return failed;
}

void dosExit(uint8_t returnCode) {
    // 4Ch end process, AL = return code; DOS closes the handles still open.
    if (__builtin_constant_p(returnCode))
        asm inline volatile("movw %0, %%ax\n\tint $0x21" : : "i"(0x4C00 | returnCode));
    else
        asm inline volatile("movb $0x4C, %%ah\n\tint $0x21" : : "a"(returnCode));
    __builtin_unreachable();
}
