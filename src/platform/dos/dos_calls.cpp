// MS-DOS services through INT 21h: console, files, handles and the end of the process.
//
// AH selects the function; DOS keeps every register except those it answers in, and a
// failed call sets the carry flag, which comes out through the "=@ccc" flag output.
// g++ -m16 loads constants into registers as 32-bit values, which costs an operand-size
// prefix and two bytes more each time, so the calls load their registers themselves with
// 16-bit moves from whatever operand g++ picks ("g": register, memory or constant).
#include "platform/services.h"

void dosPutChar(uint8_t character) {
    // 02h character output, DL = character; DOS answers the character in AL.
    asm volatile("movb $0x02, %%ah\n\tint $0x21" : : "d"(character) : "ax");
}

uint8_t dosReadKey() {
    uint8_t character;
    asm volatile("movb $0x07, %%ah\n\tint $0x21" : "=a"(character));  // 07h direct console input
    return character;
}

uint8_t dosReadKeyCheckBreak() {
    uint8_t character;
    asm volatile("movb $0x08, %%ah\n\tint $0x21" : "=a"(character));  // 08h input with Ctrl-C test
    return character;
}

bool dosCreateFile(const char* name, uint16_t& handle) {
    // 3Ch create file, CX = 0 (normal attributes), DS:DX = name; AX = handle or error code.
    uint16_t ax;
    bool failed;
    asm volatile("movw %w[name], %%dx\n\txorw %%cx, %%cx\n\tmovb $0x3C, %%ah\n\tint $0x21"
                 : "=@ccc"(failed), "=a"(ax)
                 : [name] "g"(name)
                 : "cx", "dx", "memory");
    if (!failed) handle = ax;
    return failed;
}

void dosCloseHandle(uint16_t handle) {
    // 3Eh close handle, BX = handle; AX holds an error code on failure.
    asm volatile("movb $0x3E, %%ah\n\tint $0x21" : : "b"(handle) : "ax");
}

bool dosWriteHandle(uint16_t handle, const void* bytes, uint16_t count, uint16_t& written) {
    // 40h write to handle, BX = handle, CX = count, DS:DX = bytes; AX = count written or
    // the error code.
    uint16_t ax;
    bool failed;
    asm volatile("movw %w[handle], %%bx\n\tmovw %w[count], %%cx\n\tmovw %w[bytes], %%dx\n\t"
                 "movb $0x40, %%ah\n\tint $0x21"
                 : "=@ccc"(failed), "=a"(ax)
                 : [handle] "g"(handle), [count] "g"(count), [bytes] "g"(bytes)
                 : "bx", "cx", "dx", "memory");
    if (!failed) written = ax;
    return failed;
}

void dosExit(uint8_t returnCode) {
    // 4Ch end process, AL = return code; DOS closes the handles still open.
    asm volatile("movb $0x4C, %%ah\n\tint $0x21" : : "a"(returnCode));
    __builtin_unreachable();
}
