// A file's bytes carried inside the builder: the assembler pulls them in when the builder
// is built, so one pagepak binary is all a user needs.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <span>

// Read-only data is .rodata in ELF and .rdata in PE/COFF, whose assembler has neither
// .pushsection nor .hidden: there the bytes end in .text again (the compiler names a
// function's section before each one anyway), and a symbol is seen outside its program
// only when exported, which nothing is.
#ifdef __ELF__
#define PAGEPAK_EMBED_SECTION ".pushsection .rodata\n"
#define PAGEPAK_EMBED_HIDE(SYMBOL) ".hidden " SYMBOL "\n"
#define PAGEPAK_EMBED_END ".popsection\n"
#else
#define PAGEPAK_EMBED_SECTION ".section .rdata,\"dr\"\n"
#define PAGEPAK_EMBED_HIDE(SYMBOL)
#define PAGEPAK_EMBED_END ".text\n"
#endif

// Defines NAME_start and NAME_end around the bytes of the file at PATH (a string literal
// the build supplies), in read-only data.
#define PAGEPAK_EMBED_FILE(NAME, PATH)                                  \
    asm(PAGEPAK_EMBED_SECTION                                           \
        ".balign 16\n"                                                  \
        ".global " #NAME "_start\n"                                     \
        PAGEPAK_EMBED_HIDE(#NAME "_start") #NAME "_start:\n"            \
        ".incbin \"" PATH "\"\n"                                        \
        ".global " #NAME "_end\n"                                       \
        PAGEPAK_EMBED_HIDE(#NAME "_end") #NAME "_end:\n"                \
        PAGEPAK_EMBED_END);                                             \
    extern "C" const uint8_t NAME##_start[];                            \
    extern "C" const uint8_t NAME##_end[]

// WebAssembly's assembler has no .pushsection either, and a data symbol lives in a data
// section with a size: each file gets a section of its own, its start symbol the file's size.
#ifdef __wasm__
#undef PAGEPAK_EMBED_FILE
#define PAGEPAK_EMBED_FILE(NAME, PATH)                                  \
    asm(".section .rodata." #NAME ",\"\",@\n"                          \
        ".balign 16\n"                                                  \
        ".global " #NAME "_start\n"                                     \
        ".hidden " #NAME "_start\n" #NAME "_start:\n"                   \
        ".incbin \"" PATH "\"\n"                                        \
        ".global " #NAME "_end\n"                                       \
        ".hidden " #NAME "_end\n" #NAME "_end:\n"                       \
        ".size " #NAME "_start, " #NAME "_end - " #NAME "_start\n"      \
        ".text\n");                                                     \
    extern "C" const uint8_t NAME##_start[];                            \
    extern "C" const uint8_t NAME##_end[]
#endif

#define PAGEPAK_EMBEDDED_BYTES(NAME) \
    std::span<const uint8_t>(NAME##_start, static_cast<size_t>(NAME##_end - NAME##_start))
