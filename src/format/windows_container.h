// The Windows target's container: the viewer's PE file, then the document block and the
// trailer as on the native target, and, once the file has been signed, its Authenticode
// signature behind them.
#pragma once

#include <stdint.h>

#include <span>

#include "format/container.h"

namespace format {

// Where the container ends: the file's end, or, in a signed file, the start of the
// certificate table that the PE header's security entry places at the end of the file
// (less the zero bytes a signing tool puts before it to align it to 8).
uint64_t windowsContainerEnd(const FileBytes& file);

// checkContainer on the file up to that end.
CheckResult checkWindowsContainer(const FileBytes& file);
CheckResult checkWindowsContainer(std::span<const uint8_t> file);

}  // namespace format
