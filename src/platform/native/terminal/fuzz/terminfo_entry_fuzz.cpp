// Fuzzes the viewer's terminfo reader: whatever the bytes, an entry is read inside them or
// refused, and no expansion of any string it gives outgrows its room or runs on.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "platform/native/terminal/terminfo_entry.h"
#include "platform/native/terminal/terminfo_parameters.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// text expanded with parameters taken from seed, into a room just large enough to trip
// on any write past it (the sanitizer watches the heap block).
void expandChecked(const char* text, uint8_t seed) {
    int parameters[terminal::terminfo::MAX_PARAMETERS];
    for (unsigned i = 0; i < terminal::terminfo::MAX_PARAMETERS; ++i)
        parameters[i] = static_cast<int>(seed * (i + 1)) - 64;
    for (size_t room : {size_t{1}, size_t{16}, size_t{512}}) {
        std::vector<char> into(room);
        long size = terminal::terminfo::expand(text, parameters, 2, into.data(), room);
        require(size < static_cast<long>(room));
        if (size >= 0) require(into[static_cast<size_t>(size)] == '\0');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Bit 0 of the first byte: the rest is an entry's file; else a string to expand.
    if (data[0] & 1) {
        // A copy of exactly the file's size, so that a read past its end is caught.
        std::vector<uint8_t> file(data + 1, data + size);
        static terminal::terminfo::Entry entry;
        if (terminal::terminfo::parseEntry(file.data(), file.size(), entry) != terminal::terminfo::Damage::None)
            return 0;
        require(memchr(entry.name, '\0', sizeof entry.name) != nullptr);
        for (unsigned i = 0; i < terminal::terminfo::STRING_COUNT; ++i)
            if (const char* text = entry.string(static_cast<terminal::terminfo::String>(i))) {
                require(text >= entry.pool && text < entry.pool + entry.poolUsed);
                expandChecked(text, data[0]);
            }
        return 0;
    }
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');
    expandChecked(text.data(), data[0]);
    return 0;
}
