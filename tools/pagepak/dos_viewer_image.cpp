// The DOS viewer image's bytes, from the file the build names.
#include "dos_viewer_image.h"

#include "embedded_file.h"

#ifndef PAGEPAK_DOS_VIEWER_IMAGE
#error "the build must define PAGEPAK_DOS_VIEWER_IMAGE as the path of the flat viewer image"
#endif

PAGEPAK_EMBED_FILE(pagepak_dos_viewer, PAGEPAK_DOS_VIEWER_IMAGE);

namespace dos_viewer {

std::span<const uint8_t> image() { return PAGEPAK_EMBEDDED_BYTES(pagepak_dos_viewer); }

}  // namespace dos_viewer
