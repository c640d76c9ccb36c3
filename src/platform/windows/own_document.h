// The document joined to this executable: found in the program's own file, checked like
// the native target's.
#pragma once

#include <string>

#include "platform/windows/machine.h"

namespace windows_document {

// Reads the container at the end of the program's own file (GetModuleFileNameW) and puts
// the checked block into machine. A missing or damaged document is reported on standard
// error in one line naming what is wrong, and the result is false.
bool loadOwnDocument(windows_pc::Machine& machine);

}  // namespace windows_document
