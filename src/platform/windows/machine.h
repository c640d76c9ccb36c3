// The Windows viewer's PC: the one PC (platform/pc) on the console, the current
// directory and the spooler. The services act on it; the console shows it.
#pragma once

#include "platform/pc/machine.h"

namespace windows_pc {

using pc::COLUMNS;
using pc::ROWS;
using Machine = pc::Machine;

// The one machine, running from the program's start.
Machine& machine();

}  // namespace windows_pc
