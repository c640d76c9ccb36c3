// A file's bytes read with pread: what the builder's --info and the native loader check.
#pragma once

#include <string>

#include "format/container.h"

namespace format {

// Checks the container in the file at path; a file that cannot be opened or read, or that
// is not a regular file, is an error too (its message names the cause).
CheckResult checkContainerFile(const std::string& path);

}  // namespace format
