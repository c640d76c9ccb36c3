// The search for a terminal's description through the folders of the environment; the
// file read whole into a buffer and handed to the parser.
#include "platform/native/terminal/terminfo_database.h"

#include <string.h>

#include <initializer_list>

#include "platform/native/terminal/system_calls.h"

namespace terminal::terminfo {

const char* const SYSTEM_FOLDERS[3] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

namespace {

// A compiled entry is at most this long (the 32-bit format's limit); a longer file is
// read this far, which holds every section the viewer reads.
constexpr size_t MAX_FILE = 32768;

bool joined(char* into, size_t room, std::initializer_list<const char*> parts) {
    size_t used = 0;
    for (const char* part : parts) {
        size_t size = strlen(part);
        if (used + size + 1 > room) return false;
        memcpy(into + used, part, size);
        used += size;
    }
    into[used] = '\0';
    return true;
}

// The file at path read and parsed into entry, and what was found noted in lookup; false,
// and lookup untouched, where there is no such file. The search fills the one lookup it
// returns: lookups handed back and copied at every step cost more than the search.
bool readEntry(const char* path, Entry& entry, Lookup& lookup) {
    int fd = system::openForReading(path);
    if (fd < 0) return false;
    static uint8_t bytes[MAX_FILE];
    size_t size = 0;
    long n = 0;
    while (size < MAX_FILE && (n = system::readSome(fd, bytes + size, MAX_FILE - size)) > 0)
        size += static_cast<size_t>(n);
    system::closeFile(fd);
    // A folder of that name, or a file that cannot be read: not a description.
    if (n < 0 && size == 0) return false;
    size_t length = strnlen(path, sizeof lookup.path - 1);
    memcpy(lookup.path, path, length);
    lookup.path[length] = '\0';
    lookup.damage = parseEntry(bytes, size, entry);
    lookup.outcome = lookup.damage == Damage::None ? Lookup::Outcome::Found : Lookup::Outcome::Damaged;
    return true;
}

// name in one folder, under its first character or that character's hexadecimal code.
bool findInFolder(const char* folder, const char* name, Entry& entry, Lookup& lookup) {
    char first[2] = {name[0], '\0'};
    static constexpr char HEX[] = "0123456789abcdef";
    char code[3] = {HEX[static_cast<unsigned char>(name[0]) >> 4], HEX[name[0] & 0xF], '\0'};
    char path[sizeof Lookup::path];
    for (const char* sub : {first, code})
        if (joined(path, sizeof path, {folder, "/", sub, "/", name}) && readEntry(path, entry, lookup)) return true;
    return false;
}

// name in each folder in turn (empty ones are passed over) until a file is found.
bool findIn(const char* name, const char* const* folders, unsigned count, Entry& entry, Lookup& lookup) {
    for (unsigned i = 0; i < count; ++i)
        if (folders[i] && folders[i][0] && findInFolder(folders[i], name, entry, lookup)) return true;
    return false;
}

bool usableName(const char* name) {
    return name && name[0] && name[0] != '.' && !strchr(name, '/') && strlen(name) < 256;
}

}  // namespace

Lookup findEntryIn(const char* name, const char* const* folders, unsigned count, Entry& entry) {
    Lookup lookup;
    if (usableName(name)) findIn(name, folders, count, entry, lookup);
    return lookup;
}

Lookup findEntry(const char* name, Entry& entry) {
    constexpr unsigned SYSTEM_COUNT = sizeof SYSTEM_FOLDERS / sizeof SYSTEM_FOLDERS[0];
    Lookup lookup;
    if (!usableName(name)) return lookup;
    const char* only = system::environmentValue("TERMINFO");
    if (only && only[0]) {
        findIn(name, &only, 1, entry, lookup);
        return lookup;
    }

    char folder[sizeof Lookup::path];
    const char* folders[] = {folder};
    const char* home = system::environmentValue("HOME");
    if (home && home[0] && joined(folder, sizeof folder, {home, "/.terminfo"}) &&
        findIn(name, folders, 1, entry, lookup))
        return lookup;
    if (const char* list = system::environmentValue("TERMINFO_DIRS")) {
        for (const char* at = list;;) {
            const char* end = strchr(at, ':');
            size_t size = end ? static_cast<size_t>(end - at) : strlen(at);
            bool found = false;
            if (size == 0) {
                found = findIn(name, SYSTEM_FOLDERS, SYSTEM_COUNT, entry, lookup);
            } else if (size < sizeof folder) {
                memcpy(folder, at, size);
                folder[size] = '\0';
                found = findIn(name, folders, 1, entry, lookup);
            }
            if (found) return lookup;
            if (!end) break;
            at = end + 1;
        }
    }
    findIn(name, SYSTEM_FOLDERS, SYSTEM_COUNT, entry, lookup);
    return lookup;
}

}  // namespace terminal::terminfo
