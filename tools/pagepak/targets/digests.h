// The two digests a web page carries: CRC-32 (zlib's), which the page's script checks its
// module against, and SHA-256, which the page's Content-Security-Policy names its script
// and style sheet by.
#pragma once

#include <stdint.h>

#include <array>
#include <span>

namespace digests {

uint32_t crc32(std::span<const uint8_t> bytes);

std::array<uint8_t, 32> sha256(std::span<const uint8_t> bytes);

}  // namespace digests
