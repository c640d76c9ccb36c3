// Writing the executable: to a temporary file beside it, renamed into place when complete.
#pragma once

#include <stdint.h>

#include <span>
#include <string>

namespace builder {

// Writes bytes to path through a temporary file in the same directory, checking every
// write, the flush to disk and the close; the file gets the run bit (as the umask allows)
// when executable is set. On failure nothing is left behind and error says why.
bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable,
                         std::string& error);

}  // namespace builder
