// A file's bytes read with pread: what the builder's --info and the native loaders check.
#pragma once

#include <string>

#include "format/container.h"

namespace format {

// Checks the container in the file at path with check (checkContainer, the block and its
// trailer, or checkElfContainer); a file that cannot be opened or read, or that is not a
// regular file, is an error too (its message names the cause; systemError is set for one
// that cannot be opened).
CheckResult checkContainerFile(const std::string& path, CheckResult (*check)(const FileBytes&) = checkContainer);

}  // namespace format
