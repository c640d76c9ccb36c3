// The native viewer's bytes, from the file the build names.
#include "embedded_viewer.h"

#include "embedded_file.h"

#ifndef PAGEPAK_NATIVE_VIEWER
#error "the build must define PAGEPAK_NATIVE_VIEWER as the path of the viewer executable"
#endif

PAGEPAK_EMBED_FILE(pagepak_native_viewer, PAGEPAK_NATIVE_VIEWER);

namespace builder {

std::span<const uint8_t> nativeViewer() { return PAGEPAK_EMBEDDED_BYTES(pagepak_native_viewer); }

}  // namespace builder
