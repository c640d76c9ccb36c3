// NFC and the code page 437 forms of characters, over the generated tables.
#include "unicode_text.h"

#include <stdint.h>

#include <algorithm>
#include <array>
#include <vector>

#include "cp437_text_byte.h"
#include "nfc.h"
#include "unicode_tables.h"

namespace builder {

namespace {

using namespace unicode_tables;

// Binary search, so the table must be sorted by code without duplicates; returns null when the
// character has no entry.
template <class T>
const T* findIn(const T* table, size_t count, char32_t code) {
    const T* end = table + count;
    const T* found = std::lower_bound(table, end, code, [](const T& entry, char32_t c) { return entry.code < c; });
    return found != end && found->code == code ? found : nullptr;
}

// upper_bound gives the first range that begins after code, so the range before it is the only one
// that can hold code. This needs sorted ranges that do not overlap.
bool inRanges(const Range* ranges, size_t count, char32_t code) {
    const Range* end = ranges + count;
    const Range* found = std::upper_bound(ranges, end, code, [](char32_t c, const Range& r) { return c < r.first; });
    return found != ranges && code <= (found - 1)->last;
}

// Combining classes through a two-level table made once from the generated ranges: a
// binary search over the ranges for every character took a fifth of the builder's time on
// text dense in marks. A block of 256 characters that holds no mark shares block 0.
class ClassTable {
public:
    ClassTable() {
        blocks_.push_back({});
        for (size_t i = 0; i < CLASS_RANGE_COUNT; ++i)
            for (char32_t c = CLASS_RANGES[i].first; c <= CLASS_RANGES[i].last; ++c) {
                uint16_t& block = blockOf_[c >> 8];
                if (block == 0) {
                    block = static_cast<uint16_t>(blocks_.size());
                    blocks_.push_back({});
                }
                blocks_[block][c & 0xFF] = CLASS_RANGES[i].combiningClass;
            }
    }
    uint8_t of(char32_t code) const { return code < 0x110000 ? blocks_[blockOf_[code >> 8]][code & 0xFF] : 0; }

private:
    uint16_t blockOf_[0x110000 >> 8] = {};
    std::vector<std::array<uint8_t, 256>> blocks_;
};

uint8_t combiningClassOf(char32_t code) {
    static const ClassTable table;
    return table.of(code);
}

struct GeneratedData {
    // Unicode has no combining marks below U+0300, so Latin text skips the search.
    uint8_t combiningClass(char32_t c) const { return c < 0x300 ? 0 : combiningClassOf(c); }
    bool decomposition(char32_t c, char32_t& a, char32_t& b) const {
        // U+00C0 is the first character with a canonical decomposition.
        if (c < 0xC0) return false;
        const Decomposition* found = findIn(DECOMPOSITIONS, DECOMPOSITION_COUNT, c);
        if (!found) return false;
        a = found->first;
        b = found->second;
        return true;
    }
    char32_t composition(char32_t a, char32_t b) const {
        const Composition* end = COMPOSITIONS + COMPOSITION_COUNT;
        // Entries are ordered by the pair, first before second, and the search must compare in
        // that same order. 0 means that the two do not compose.
        const Composition* found = std::lower_bound(COMPOSITIONS, end, std::pair{a, b}, [](const Composition& entry, std::pair<char32_t, char32_t> key) {
            return std::pair{entry.first, entry.second} < key;
        });
        return found != end && found->first == a && found->second == b ? found->composite : 0;
    }
};

}  // namespace

void composeCanonically(std::vector<TextCharacter>& text) {
    // Room to work in, kept from run to run: the builder composes every run of non-ASCII text
    // (one document at a time: the builder runs no two on threads).
    static std::vector<TextCharacter> decomposed;
    static std::vector<uint8_t> classes;
    nfc::toNfc(GeneratedData{}, text, decomposed, classes);
}

// Column 0 is only a filler here, as the result carries no columns.
std::u32string toNfc(std::u32string_view text) {
    std::vector<TextCharacter> characters;
    for (char32_t c : text) characters.push_back({c, 0});
    composeCanonically(characters);
    std::u32string out;
    for (const TextCharacter& c : characters) out += c.code;
    return out;
}

// The order decides the answer: a byte of its own wins over a fallback, and a fallback over being
// left out. A fallback of length 0 appends nothing yet still counts as Fallback.
Cp437Form appendCp437(char32_t character, std::string& out) {
    if (character < 0x80) {
        out += static_cast<char>(character);
        return Cp437Form::Same;
    }
    if (std::optional<uint8_t> byte = textByteFor(character)) {
        out += static_cast<char>(*byte);
        return Cp437Form::Same;
    }
    if (const Fallback* fallback = findIn(FALLBACKS, FALLBACK_COUNT, character)) {
        out.append(reinterpret_cast<const char*>(FALLBACK_BYTES) + fallback->offset, fallback->length);
        return Cp437Form::Fallback;
    }
    // A mark that still stands alone after NFC is dropped without a '?', so its base letter stays
    // readable.
    if (inRanges(IGNORABLE, IGNORABLE_COUNT, character) || combiningClassOf(character) != 0) return Cp437Form::LeftOut;
    out += '?';
    return Cp437Form::Missing;
}

bool isVisible(char32_t character) { return inRanges(VISIBLE, VISIBLE_COUNT, character); }

bool isMark(char32_t character) { return inRanges(MARKS, MARKS_COUNT, character); }

}  // namespace builder
