// Looking up a carried description (its data is generated into the build folder).
#include "platform/native/terminal/built_in_descriptions.h"

#include <string.h>

namespace terminal::terminfo {

bool builtInEntry(const char* name, Entry& entry) {
    if (!name) return false;
    for (unsigned i = 0; i < BUILT_IN_COUNT; ++i) {
        const BuiltInDescription& described = BUILT_IN_DESCRIPTIONS[i];
        if (strcmp(described.name, name) != 0) continue;
        entry = Entry{};
        memcpy(entry.name, described.name, sizeof described.name);
        for (unsigned f = 0; f < FLAG_COUNT; ++f) entry.flags[f] = described.flags >> f & 1;
        for (unsigned n = 0; n < NUMBER_COUNT; ++n) entry.setNumber(static_cast<Number>(n), described.numbers[n]);
        for (unsigned s = 0; s < STRING_COUNT; ++s) {
            if (described.strings[s] == Entry::ABSENT) continue;
            const char* text = BUILT_IN_STRINGS + described.strings[s];
            if (!entry.setString(static_cast<String>(s), text, strlen(text))) return false;
        }
        return true;
    }
    return false;
}

}  // namespace terminal::terminfo
