// The DOS viewer image's bytes, pulled in by the assembler from the file the build names.
#include "dos_viewer_image.h"

#ifndef PAGEPAK_DOS_VIEWER_IMAGE
#error "the build must define PAGEPAK_DOS_VIEWER_IMAGE as the path of the flat viewer image"
#endif

asm(".pushsection .rodata\n"
    ".global pagepak_dos_viewer_start\n"
    ".hidden pagepak_dos_viewer_start\n"
    "pagepak_dos_viewer_start:\n"
    ".incbin \"" PAGEPAK_DOS_VIEWER_IMAGE "\"\n"
    ".global pagepak_dos_viewer_end\n"
    ".hidden pagepak_dos_viewer_end\n"
    "pagepak_dos_viewer_end:\n"
    ".popsection\n");

extern "C" const uint8_t pagepak_dos_viewer_start[];
extern "C" const uint8_t pagepak_dos_viewer_end[];

namespace dos_viewer {

std::span<const uint8_t> image() {
    return {pagepak_dos_viewer_start, static_cast<size_t>(pagepak_dos_viewer_end - pagepak_dos_viewer_start)};
}

}  // namespace dos_viewer
