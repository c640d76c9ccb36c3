// The viewer programs that the builder carries, embedded when the builder is built.
#pragma once

#include <stdint.h>

#include <span>

namespace builder {

// The native viewer executable for x86-64, without a document.
std::span<const uint8_t> nativeViewer();

// The native viewer executable for arm64, without a document; empty when this builder was
// built without it (no cross compiler was found).
std::span<const uint8_t> nativeViewerArm64();

// The Windows viewer executable, without a document; empty when this builder was built
// without the Windows target.
std::span<const uint8_t> windowsViewer();

}  // namespace builder
