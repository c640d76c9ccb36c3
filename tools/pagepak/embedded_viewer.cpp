// The native viewer's bytes, pulled in by the assembler from the file the build names.
#include "embedded_viewer.h"

#ifndef PAGEPAK_NATIVE_VIEWER
#error "the build must define PAGEPAK_NATIVE_VIEWER as the path of the viewer executable"
#endif

asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".global pagepak_native_viewer_start\n"
    ".hidden pagepak_native_viewer_start\n"
    "pagepak_native_viewer_start:\n"
    ".incbin \"" PAGEPAK_NATIVE_VIEWER "\"\n"
    ".global pagepak_native_viewer_end\n"
    ".hidden pagepak_native_viewer_end\n"
    "pagepak_native_viewer_end:\n"
    ".popsection\n");

extern "C" const uint8_t pagepak_native_viewer_start[];
extern "C" const uint8_t pagepak_native_viewer_end[];

namespace builder {

std::span<const uint8_t> nativeViewer() {
    return {pagepak_native_viewer_start, static_cast<size_t>(pagepak_native_viewer_end - pagepak_native_viewer_start)};
}

}  // namespace builder
