// A file's bytes carried inside the builder: the assembler pulls them in when the builder
// is built, so one pagepak binary is all a user needs.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <span>

// Defines NAME_start and NAME_end around the bytes of the file at PATH (a string literal
// the build supplies), in read-only data.
#define PAGEPAK_EMBED_FILE(NAME, PATH)                                  \
    asm(".pushsection .rodata\n"                                        \
        ".balign 16\n"                                                  \
        ".global " #NAME "_start\n"                                     \
        ".hidden " #NAME "_start\n" #NAME "_start:\n"                   \
        ".incbin \"" PATH "\"\n"                                        \
        ".global " #NAME "_end\n"                                       \
        ".hidden " #NAME "_end\n" #NAME "_end:\n"                       \
        ".popsection\n");                                               \
    extern "C" const uint8_t NAME##_start[];                            \
    extern "C" const uint8_t NAME##_end[]

#define PAGEPAK_EMBEDDED_BYTES(NAME) \
    std::span<const uint8_t>(NAME##_start, static_cast<size_t>(NAME##_end - NAME##_start))
