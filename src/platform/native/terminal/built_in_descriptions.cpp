// Looking up a carried description (its data is generated into the build folder).
#include "platform/native/terminal/built_in_descriptions.h"

#include <string.h>

namespace terminal::terminfo {

// Walks the packed names from the first, stepping over each one and its NUL, so the cost grows
// with place. Nothing checks place against BUILT_IN_COUNT.
const char* builtInName(unsigned place) {
    const char* name = BUILT_IN_NAMES;
    for (; place > 0; --place) name += strlen(name) + 1;
    return name;
}

// A null or unknown name leaves entry untouched; a string that setString refuses gives false with
// entry already partly overwritten.
bool builtInEntry(const char* name, Entry& entry) {
    if (!name) return false;
    const char* known = BUILT_IN_NAMES;
    for (unsigned i = 0; i < BUILT_IN_COUNT; known += strlen(known) + 1, ++i) {
        if (strcmp(known, name) != 0) continue;
        // i counts names, not descriptions: aliases reach one shared description through this
        // table.
        const BuiltInDescription& described = BUILT_IN_DESCRIPTIONS[BUILT_IN_NAME_DESCRIPTIONS[i]];
        entry = Entry{};
        memcpy(entry.name, known, strlen(known) + 1);  // the generator keeps it within the field
        // The shift binds before the mask: flags of 5 sets flags 0 and 2.
        for (unsigned f = 0; f < FLAG_COUNT; ++f) entry.flags[f] = described.flags >> f & 1;
        for (unsigned n = 0; n < NUMBER_COUNT; ++n) entry.setNumber(static_cast<Number>(n), described.numbers[n]);
        for (unsigned s = 0; s < FIRST_KEY; ++s) {
            // ABSENT is a marker, not an offset, so it must be skipped before the addition below.
            if (described.strings[s] == Entry::ABSENT) continue;
            const char* text = BUILT_IN_STRINGS + described.strings[s];
            if (!entry.setString(static_cast<String>(s), text, strlen(text))) return false;
        }
        return true;
    }
    return false;
}

}  // namespace terminal::terminfo
