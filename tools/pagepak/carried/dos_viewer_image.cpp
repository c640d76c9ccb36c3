// The DOS viewer image's bytes, from the file the build names; empty in a pagepak built
// without the DOS viewer (PAGEPAK_DOS off), which says so for the dos target and for
// --info on a DOS executable.
#include "dos_viewer_image.h"

#ifdef PAGEPAK_DOS_VIEWER_IMAGE
#include "private/embedded_file.h"

PAGEPAK_EMBED_FILE(pagepak_dos_viewer, PAGEPAK_DOS_VIEWER_IMAGE);

std::span<const uint8_t> dos_viewer::image() { return PAGEPAK_EMBEDDED_BYTES(pagepak_dos_viewer); }
#else
std::span<const uint8_t> dos_viewer::image() { return {}; }
#endif
