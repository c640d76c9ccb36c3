// Reading a compiled terminfo entry: every count, offset and string checked against the
// bytes there are before it is used.
#include "platform/native/terminal/terminfo_entry.h"

#include <string.h>

namespace terminal::terminfo {

// Turns the bytes of a compiled terminfo entry into an Entry. parseEntry checks the header's
// counts, works out where each section starts, then picks the wanted capabilities out of them
// through the index tables, which run parallel to the enumerations. Strings are copied into the
// entry's own pool by setString, so the file's bytes may be reused afterwards. A refusal can come
// after part of the entry is filled, so the returned Damage decides whether the entry may be used.
const char FLAG_NAMES[FLAG_COUNT][6] = {"am", "xenl", "bce"};
const char NUMBER_NAMES[NUMBER_COUNT][7] = {"cols", "lines", "colors", "pairs"};
const char STRING_NAMES[STRING_COUNT][6] = {
    "smcup", "rmcup", "civis", "cnorm", "sgr0", "bold", "smul", "rev", "smacs", "rmacs", "clear", "el", "ed", "home",
    "ri", "ind", "cup", "csr", "ech", "hpa", "vpa", "cuf", "indn", "setaf", "setab", "cud1", "cuu1", "acsc", "kmous",
    "kcuu1", "kcud1", "kcub1", "kcuf1", "knp", "kpp", "khome", "kend", "kdch1", "kich1",
    "kf1", "kf2", "kf3", "kf4", "kf5", "kf6", "kf7", "kf8", "kf9", "kf10", "kf11", "kf12",
};

namespace {

// Each capability's place in the standard order of a compiled entry (term(5)).
constexpr uint16_t FLAG_INDEX[FLAG_COUNT] = {1, 4, 28};
constexpr uint16_t NUMBER_INDEX[NUMBER_COUNT] = {0, 2, 13, 14};
// Rows follow the String enumeration: cup is number 16 there and its row holds 10, so its offset
// is read 20 bytes into the offsets section. A row left out at the end would become 0 and silently
// read the first standard string instead.
constexpr uint16_t STRING_INDEX[STRING_COUNT] = {
    28, 40, 13, 16, 39, 27, 36, 34, 25, 38, 5, 6, 7, 12, 130,  // smcup .. ri
    129, 10, 3, 37, 8, 127, 112, 109, 359, 360, 11, 19, 146, 355,  // ind .. kmous
    87, 61, 79, 83, 81, 82, 76, 164, 59, 77,  // kcuu1 .. kich1
    66, 68, 69, 70, 71, 72, 73, 74, 75, 67, 216, 217,  // kf1 .. kf12 (kf10 comes after kf1)
};

constexpr uint16_t LEGACY_MAGIC = 0432, WIDE_MAGIC = 01036;
constexpr size_t HEADER_SIZE = 12;
constexpr size_t MAX_NAMES = 4096;

// The bytes FF FF give 65535, which the cast turns into -1, the mark of an absent capability.
int16_t signed16(const uint8_t* at) { return static_cast<int16_t>(at[0] | at[1] << 8); }

// Widened to unsigned before shifting, so that a top byte of 80h or more is not shifted into the
// sign of an int.
int32_t signed32(const uint8_t* at) {
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

}  // namespace

// Positions are kept plus one, so that 0 can mean absent: a first string of 3 bytes is stored as 1
// and the next one as 5, after the NUL. Setting a string again appends a new copy and does not
// free the old one's room.
bool Entry::setString(String which, const char* text, size_t size) {
    if (size == 0) {
        strings[static_cast<unsigned>(which)] = 0;
        return true;
    }
    // poolUsed never passes POOL_SIZE, so the subtraction cannot wrap; the extra byte is for the
    // NUL.
    if (size + 1 > POOL_SIZE - poolUsed) return false;
    memcpy(pool + poolUsed, text, size);
    pool[poolUsed + size] = '\0';
    strings[static_cast<unsigned>(which)] = static_cast<uint16_t>(poolUsed + 1);
    poolUsed += size + 1;
    return true;
}

const char* describeDamage(Damage damage) {
    switch (damage) {
    case Damage::None: return "sound";
    case Damage::TooShort: return "shorter than its header";
    case Damage::UnknownFormat: return "not in a format of compiled descriptions";
    case Damage::BadCounts: return "its header's counts are impossible";
    case Damage::Truncated: return "its sections run past its end";
    case Damage::NamesUnended: return "its names are not ended";
    case Damage::BadOffset: return "a string starts outside its string table";
    case Damage::StringUnended: return "a string runs past its string table";
    case Damage::TooLong: return "its strings are too long";
    }
    // Reached only by a value that is no enumerator.
    return "damaged";
}

Damage parseEntry(const uint8_t* bytes, size_t size, Entry& entry) {
    entry = Entry{};
    if (size < HEADER_SIZE) return Damage::TooShort;
    int16_t magic = signed16(bytes);
    if (magic != LEGACY_MAGIC && magic != WIDE_MAGIC) return Damage::UnknownFormat;
    // Only the numbers widen with the newer magic; header counts and string offsets stay 16-bit.
    size_t numberSize = magic == WIDE_MAGIC ? 4 : 2;
    int16_t namesSize = signed16(bytes + 2), flagCount = signed16(bytes + 4), numberCount = signed16(bytes + 6);
    int16_t stringCount = signed16(bytes + 8), tableSize = signed16(bytes + 10);
    // The names need at least their NUL, so a size of 0 is refused too.
    if (namesSize <= 0 || flagCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0 ||
        static_cast<size_t>(namesSize) > MAX_NAMES)
        return Damage::BadCounts;

    // Where each section starts; all sizes below 32768, so none of the sums overflows.
    size_t names = HEADER_SIZE;
    size_t flags = names + static_cast<size_t>(namesSize);
    size_t numbers = flags + static_cast<size_t>(flagCount);
    // Names of 20 bytes and 37 flags end at 69, so the numbers start at 70.
    numbers += numbers % 2;  // numbers start on an even offset
    size_t offsets = numbers + static_cast<size_t>(numberCount) * numberSize;
    size_t table = offsets + static_cast<size_t>(stringCount) * 2;
    size_t end = table + static_cast<size_t>(tableSize);
    // Each section starts where the one before ends, so this one check bounds them all. Bytes left
    // over after the table are accepted.
    if (end > size) return Damage::Truncated;

    const uint8_t* nameBytes = bytes + names;
    const void* nul = memchr(nameBytes, '\0', static_cast<size_t>(namesSize));
    if (!nul) return Damage::NamesUnended;
    size_t nameLength = 0;
    // Stops at the first '|' or the NUL found above; a longer name is cut to 127 bytes.
    while (nameBytes[nameLength] != '\0' && nameBytes[nameLength] != '|' && nameLength + 1 < Entry::NAME_SIZE)
        ++nameLength;
    memcpy(entry.name, nameBytes, nameLength);
    entry.name[nameLength] = '\0';

    // A file may hold fewer flags than the standard order; those past its count are false, as is
    // any byte other than 1.
    for (unsigned i = 0; i < FLAG_COUNT; ++i)
        entry.flags[i] = FLAG_INDEX[i] < flagCount && bytes[flags + FLAG_INDEX[i]] == 1;
    for (unsigned i = 0; i < NUMBER_COUNT; ++i) {
        int32_t value = -1;
        if (NUMBER_INDEX[i] < numberCount) {
            const uint8_t* at = bytes + numbers + NUMBER_INDEX[i] * numberSize;
            value = numberSize == 4 ? signed32(at) : signed16(at);
        }
        entry.setNumber(static_cast<Number>(i), value);  // -1 absent, -2 cancelled
    }
    for (unsigned i = 0; i < STRING_COUNT; ++i) {
        if (STRING_INDEX[i] >= stringCount) continue;
        int16_t offset = signed16(bytes + offsets + STRING_INDEX[i] * 2);
        if (offset < 0) continue;  // absent or cancelled
        if (offset >= tableSize) return Damage::BadOffset;
        const uint8_t* text = bytes + table + offset;
        // The search covers only what is left of the table from this offset.
        const void* stringEnd = memchr(text, '\0', static_cast<size_t>(tableSize - offset));
        if (!stringEnd) return Damage::StringUnended;
        size_t length = static_cast<size_t>(static_cast<const uint8_t*>(stringEnd) - text);
        if (!entry.setString(static_cast<String>(i), reinterpret_cast<const char*>(text), length))
            return Damage::TooLong;
    }
    return Damage::None;
}

}  // namespace terminal::terminfo
