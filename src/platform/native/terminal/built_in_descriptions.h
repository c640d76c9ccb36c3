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
    uint8_t flags;  // bit n: Flag n
    int32_t numbers[NUMBER_COUNT];
    uint16_t strings[FIRST_KEY];  // where each string starts in BUILT_IN_STRINGS; Entry::ABSENT none
};

// A name the viewer knows, and its description in BUILT_IN_DESCRIPTIONS (terminals that
// are described alike share one).
struct BuiltInName {
    char name[19];
    uint8_t description;
};

extern const char BUILT_IN_STRINGS[];
extern const BuiltInDescription BUILT_IN_DESCRIPTIONS[];
extern const BuiltInName BUILT_IN_NAMES[];
extern const unsigned BUILT_IN_COUNT;  // of names

// The carried description of name into entry; false where none is carried.
bool builtInEntry(const char* name, Entry& entry);

}  // namespace terminal::terminfo
