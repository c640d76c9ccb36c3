// The viewer programs that the builder carries, embedded when the builder is built.
#pragma once

#include <stdint.h>

#include <span>

namespace builder {

// The native viewer executable, without a document.
std::span<const uint8_t> nativeViewer();

// The Windows viewer executable, without a document; empty when this builder was built
// without the Windows target.
std::span<const uint8_t> windowsViewer();

}  // namespace builder
