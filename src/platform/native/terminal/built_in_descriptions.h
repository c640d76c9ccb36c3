// The descriptions of the common terminals that the viewer carries, for a system without
// a terminfo database (a bare container): made when the viewer is built, from the build
// machine's database, by built_in_descriptions_generator.cpp.
#pragma once

#include <stdint.h>

#include "platform/native/terminal/terminfo_entry.h"

namespace terminal::terminfo {

// One carried description: its strings lie in BUILT_IN_STRINGS. Key strings are not
// carried: the common terminals' keys are sequences the key decoder knows anyway.
struct BuiltInDescription {
    int32_t numbers[NUMBER_COUNT];
    uint16_t strings[FIRST_KEY];  // where each string starts in BUILT_IN_STRINGS; Entry::ABSENT none
    uint8_t flags;                // bit n: Flag n (last, where it takes no padding)
};

extern const char BUILT_IN_STRINGS[];
extern const BuiltInDescription BUILT_IN_DESCRIPTIONS[];
// The names the viewer knows, one after the other, each ended by a NUL; and by each one's
// place, its description in BUILT_IN_DESCRIPTIONS (terminals described alike share one).
extern const char BUILT_IN_NAMES[];
extern const uint8_t BUILT_IN_NAME_DESCRIPTIONS[];
extern const unsigned BUILT_IN_COUNT;  // of names

// The name carried at this place (below BUILT_IN_COUNT).
const char* builtInName(unsigned place);

// The carried description of name into entry; false where none is carried.
bool builtInEntry(const char* name, Entry& entry);

}  // namespace terminal::terminfo
