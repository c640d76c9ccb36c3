// The document joined to this executable: found in the program's own file, checked like
// the native target's.
#pragma once

#include <string>

#include "platform/windows/machine.h"

namespace windows_document {

// Reads the container at the end of the program's own file (GetModuleFileNameW) and gives
// machine the checked block, kept for the whole run. Otherwise one line on standard error
// says what is wrong, and the result is false: a file that cannot be found or read with
// the system's reason, a missing or damaged document with the advice to rebuild it.
bool loadOwnDocument(pc::Machine& machine);

}  // namespace windows_document
