// The viewers' bytes, from the files the build names.
#include "embedded_viewer.h"

#include "private/embedded_file.h"

#ifndef PAGEPAK_NATIVE_VIEWER
#error "the build must define PAGEPAK_NATIVE_VIEWER as the path of the viewer executable"
#endif

// The assembler puts a start and an end symbol around each viewer's bytes, and the accessors
// return spans between them without copying. The path must be a string literal, since it is pasted
// into .incbin.
PAGEPAK_EMBED_FILE(pagepak_native_viewer, PAGEPAK_NATIVE_VIEWER);
#ifdef PAGEPAK_WINDOWS_VIEWER
PAGEPAK_EMBED_FILE(pagepak_windows_viewer, PAGEPAK_WINDOWS_VIEWER);
#endif

namespace builder {

std::span<const uint8_t> nativeViewer() { return PAGEPAK_EMBEDDED_BYTES(pagepak_native_viewer); }

std::span<const uint8_t> windowsViewer() {
#ifdef PAGEPAK_WINDOWS_VIEWER
    return PAGEPAK_EMBEDDED_BYTES(pagepak_windows_viewer);
#else
    return {};
#endif
}

}  // namespace builder
