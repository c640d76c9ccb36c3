// Finding a terminal's compiled description: the folders terminfo is kept in, in the order
// the environment gives them, and the two layouts of a folder (x/xterm and 78/xterm).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/native/terminal/terminfo_entry.h"

namespace terminal::terminfo {

struct Lookup {
    enum class Outcome : uint8_t { Missing, Found, Damaged };
    Outcome outcome = Outcome::Missing;
    Damage damage = Damage::None;  // why the file found was refused
    char path[512] = {};           // the file found (sound or not)
};

// The folders searched when the environment names none: where systems keep the database.
extern const char* const SYSTEM_FOLDERS[3];

// Looks for name in the folders the environment gives: $TERMINFO alone where it is set;
// else ~/.terminfo, each folder of $TERMINFO_DIRS (an empty one standing for the system
// folders), then the system folders. The first file found decides: a damaged one is
// refused, not passed over. A name that could leave its folder ("../x", "a/b") is missing.
Lookup findEntry(const char* name, Entry& entry);

// The same in the folders given, in their order.
Lookup findEntryIn(const char* name, const char* const* folders, unsigned count, Entry& entry);

}  // namespace terminal::terminfo
