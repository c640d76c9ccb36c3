// A compiled terminfo entry read from its bytes: the capabilities the viewer uses, each
// checked against the file's own lengths before it is read.
//
// The file: a header of six little-endian 16-bit counts (magic, names size, booleans,
// numbers, string offsets, string table size), the names, a byte per boolean, a pad byte
// to an even offset, the numbers (16-bit, or 32-bit with the newer magic), 16-bit offsets
// into the string table, the table. User-defined capabilities may follow; they are not
// read. Parsing needs nothing but the bytes: no file, no global state.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace terminal::terminfo {

// The capabilities read, in the viewer's order. Their names and their places in the
// standard order are in NAMES and the tables of terminfo_entry.cpp.
enum class Flag : uint8_t { am, xenl, bce, COUNT };
enum class Number : uint8_t { cols, lines, colors, pairs, COUNT };
enum class String : uint8_t {
    smcup, rmcup, civis, cnorm, sgr0, bold, smul, rev, smacs, rmacs, clear, el, ed, home, ri, ind,
    cup, csr, ech, hpa, vpa, cuf, indn, setaf, setab, cud1, cuu1, acsc, kmous,
    kcuu1, kcud1, kcub1, kcuf1, knp, kpp, khome, kend, kdch1, kich1,
    kf1, kf2, kf3, kf4, kf5, kf6, kf7, kf8, kf9, kf10, kf11, kf12,
    COUNT
};
constexpr unsigned FLAG_COUNT = static_cast<unsigned>(Flag::COUNT);
constexpr unsigned NUMBER_COUNT = static_cast<unsigned>(Number::COUNT);
constexpr unsigned STRING_COUNT = static_cast<unsigned>(String::COUNT);
constexpr unsigned FIRST_KEY = static_cast<unsigned>(String::kcuu1);  // the key strings come last

// The terminfo names of the capabilities, by the enumerations above.
extern const char FLAG_NAMES[FLAG_COUNT][6];
extern const char NUMBER_NAMES[NUMBER_COUNT][7];
extern const char STRING_NAMES[STRING_COUNT][6];

// What an entry gives the viewer; strings copied out of the file. All zero is an entry
// with nothing in it (so that one kept for the run needs no start-up code).
struct Entry {
    static constexpr uint16_t ABSENT = 0xFFFF;  // no string, where an offset is given
    static constexpr size_t POOL_SIZE = 4096;
    static constexpr size_t NAME_SIZE = 128;

    char name[NAME_SIZE];  // the entry's first name
    bool flags[FLAG_COUNT];
    uint32_t numbers[NUMBER_COUNT];  // the value + 1; 0 absent
    uint16_t strings[STRING_COUNT];  // where each string starts in pool, + 1; 0 absent
    char pool[POOL_SIZE];
    size_t poolUsed;

    bool flag(Flag which) const { return flags[static_cast<unsigned>(which)]; }
    // -1 where the entry has no such number (absent or cancelled).
    int32_t number(Number which) const { return static_cast<int32_t>(numbers[static_cast<unsigned>(which)] - 1); }
    void setNumber(Number which, int32_t value) {
        numbers[static_cast<unsigned>(which)] = value < 0 ? 0 : static_cast<uint32_t>(value) + 1;
    }
    // nullptr where the entry has no such string (absent, cancelled or empty).
    const char* string(String which) const {
        uint16_t at = strings[static_cast<unsigned>(which)];
        return at == 0 ? nullptr : pool + at - 1;
    }
    // Keeps a copy of text (size bytes, no NUL among them) as the string; false when
    // the pool has no room left.
    bool setString(String which, const char* text, size_t size);
};

// Why an entry's bytes were refused.
enum class Damage : uint8_t {
    None,
    TooShort,        // shorter than its header
    UnknownFormat,   // neither magic
    BadCounts,       // a negative count, or a names section too long
    Truncated,       // the sections the header promises go past the end
    NamesUnended,    // no NUL ends the names
    BadOffset,       // a string starts outside the table
    StringUnended,   // a string runs to the table's end without a NUL
    TooLong,         // the strings the viewer keeps do not fit its pool
};

// What a damage is, for a message ("its strings run past its end").
const char* describeDamage(Damage damage);

// Reads the entry in bytes[0..size) into entry; Damage::None when it is sound.
Damage parseEntry(const uint8_t* bytes, size_t size, Entry& entry);

}  // namespace terminal::terminfo
