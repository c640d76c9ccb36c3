// Looking up a carried description (its data is generated into the build folder).
#include "platform/native/terminal/built_in_descriptions.h"

#include <string.h>

namespace terminal::terminfo {

bool builtInEntry(const char* name, Entry& entry) {
    if (!name) return false;
    for (unsigned i = 0; i < BUILT_IN_COUNT; ++i) {
        const BuiltInName& known = BUILT_IN_NAMES[i];
        if (strcmp(known.name, name) != 0) continue;
        const BuiltInDescription& described = BUILT_IN_DESCRIPTIONS[known.description];
        entry = Entry{};
        memcpy(entry.name, known.name, sizeof known.name);
        for (unsigned f = 0; f < FLAG_COUNT; ++f) entry.flags[f] = described.flags >> f & 1;
        for (unsigned n = 0; n < NUMBER_COUNT; ++n) entry.setNumber(static_cast<Number>(n), described.numbers[n]);
        for (unsigned s = 0; s < FIRST_KEY; ++s) {
            if (described.strings[s] == Entry::ABSENT) continue;
            const char* text = BUILT_IN_STRINGS + described.strings[s];
            if (!entry.setString(static_cast<String>(s), text, strlen(text))) return false;
        }
        return true;
    }
    return false;
}

}  // namespace terminal::terminfo
