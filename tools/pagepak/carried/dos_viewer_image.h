// The DOS viewer image that the builder carries: the flat binary from image offset 0 (the
// entry jump) up to the byte where the first line record goes.
#pragma once

#include <stdint.h>

#include <span>

namespace dos_viewer {

// The header fields in it (image offsets 3 to 20) hold placeholders for the builder to fill.
std::span<const uint8_t> image();

}  // namespace dos_viewer
