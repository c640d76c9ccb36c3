// NFC and the forms of characters in code page 437 and the others, over the generated tables.
#include "unicode_text.h"

#include <stdint.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "format/code_page.h"
#include "format/cp437.h"
#include "private/cp437_text_byte.h"
#include "private/nfc.h"
#include "private/unicode_tables.h"

namespace builder {

namespace {

using namespace unicode_tables;

template <class T>
const T* findIn(const T* table, size_t count, char32_t code) {
    const T* end = table + count;
    const T* found = std::lower_bound(table, end, code, [](const T& entry, char32_t c) { return entry.code < c; });
    return found != end && found->code == code ? found : nullptr;
}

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
    uint8_t combiningClass(char32_t c) const { return c < 0x300 ? 0 : combiningClassOf(c); }
    bool decomposition(char32_t c, char32_t& a, char32_t& b) const {
        if (c < 0xC0) return false;
        const Decomposition* found = findIn(DECOMPOSITIONS, DECOMPOSITION_COUNT, c);
        if (!found) return false;
        a = found->first;
        b = found->second;
        return true;
    }
    char32_t composition(char32_t a, char32_t b) const {
        const Composition* end = COMPOSITIONS + COMPOSITION_COUNT;
        const Composition* found = std::lower_bound(COMPOSITIONS, end, std::pair{a, b}, [](const Composition& entry, std::pair<char32_t, char32_t> key) {
            return std::pair{entry.first, entry.second} < key;
        });
        return found != end && found->first == a && found->second == b ? found->composite : 0;
    }
};

}  // namespace

namespace {

// The NFC of short pieces of text, remembered: text is composed a piece at a time, each
// from an ASCII character to the next, so in most texts a few hundred pieces (a letter and
// its marks, a curly quote) come again and again. A piece of up to three characters is the
// key, packed 21 bits a character (no piece holds U+0000); what it composes to is kept
// with, for each character, the piece's character whose column it keeps.
class ShortPieces {
public:
    static constexpr size_t LONGEST = 3, KEPT_MOST = 8, SLOTS = 4096;

    void compose(std::vector<TextCharacter>& text) {
        if (text.size() > LONGEST) {
            nfc::toNfc(GeneratedData{}, text, decomposed_, classes_);
            return;
        }
        uint64_t key = 0;
        for (const TextCharacter& c : text) key = key << 21 | c.code;
        // One place a piece, by a hash of its key: a piece that finds another in its place
        // is composed anew and takes the place, so the memory stays what it is.
        Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ull) >> 52];
        if (slot.key != key) {
            work_.clear();
            for (unsigned i = 0; i < text.size(); ++i) work_.push_back({text[i].code, i});
            nfc::toNfc(GeneratedData{}, work_, decomposed_, classes_);
            if (work_.size() > KEPT_MOST) {
                nfc::toNfc(GeneratedData{}, text, decomposed_, classes_);
                return;
            }
            slot.key = key;
            slot.count = static_cast<uint8_t>(work_.size());
            for (size_t i = 0; i < work_.size(); ++i) slot.code[i] = work_[i].code, slot.from[i] = static_cast<uint8_t>(work_[i].column);
        }
        TextCharacter original[LONGEST];
        std::copy(text.begin(), text.end(), original);
        text.clear();
        for (size_t i = 0; i < slot.count; ++i) text.push_back({slot.code[i], original[slot.from[i]].column});
    }

private:
    static_assert(SLOTS == size_t{1} << 12, "the hash keeps the top 12 bits");
    struct Slot {
        uint64_t key = 0;  // 0: empty (no piece is empty)
        uint8_t count = 0;
        char32_t code[KEPT_MOST];
        uint8_t from[KEPT_MOST];
    };
    std::vector<Slot> slots_ = std::vector<Slot>(SLOTS);
    // Room to work in, kept from piece to piece.
    std::vector<TextCharacter> work_, decomposed_;
    std::vector<uint8_t> classes_;
};

}  // namespace

void composeCanonically(std::vector<TextCharacter>& text) {
    // Below U+0300 each character is its own NFC and none composes with the one before it:
    // such a piece (most of Latin text's) stays as it is.
    if (std::all_of(text.begin(), text.end(), [](const TextCharacter& c) { return c.code < 0x300; })) return;
    // One document at a time: the builder runs no two on threads.
    static ShortPieces pieces;
    pieces.compose(text);
}

std::u32string toNfc(std::u32string_view text) {
    std::vector<TextCharacter> characters;
    for (char32_t c : text) characters.push_back({c, 0});
    composeCanonically(characters);
    std::u32string out;
    for (const TextCharacter& c : characters) out += c.code;
    return out;
}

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
    if (inRanges(IGNORABLE, IGNORABLE_COUNT, character) || combiningClassOf(character) != 0) return Cp437Form::LeftOut;
    out += '?';
    return Cp437Form::Missing;
}

namespace {

// Each code page's glyphs sorted by character, for the way back: built once, on first use.
using ByCharacter = std::array<std::pair<char16_t, uint8_t>, 255>;

const ByCharacter& byCharacter(unsigned index) {
    static std::array<ByCharacter, code_page::COUNT> tables = [] {
        std::array<ByCharacter, code_page::COUNT> all{};
        for (unsigned page = 0; page < code_page::COUNT; ++page) {
            for (unsigned byte = 1; byte < 256; ++byte)
                all[page][byte - 1] = {code_page::GLYPHS[page][byte], static_cast<uint8_t>(byte)};
            std::sort(all[page].begin(), all[page].end());
        }
        return all;
    }();
    return tables[index];
}

// The fully decomposed form of a character: its starter, then its marks in order.
std::vector<char32_t> decomposed(char32_t character) {
    std::vector<TextCharacter> out;
    nfc::decompose(GeneratedData{}, TextCharacter{character, 0}, out);
    std::vector<char32_t> codes;
    for (const TextCharacter& c : out) codes.push_back(c.code);
    return codes;
}

const BoxFallback* boxFallbackOf(char32_t character) {
    const BoxFallback* end = BOX_FALLBACKS + BOX_FALLBACK_COUNT;
    const BoxFallback* found = std::lower_bound(BOX_FALLBACKS, end, character, [](const BoxFallback& entry, char32_t c) { return entry.code < c; });
    return found != end && found->code == character ? found : nullptr;
}

}  // namespace

std::optional<uint8_t> codePageByte(uint16_t codePage, char32_t character) {
    if (character >= 0x20 && character < 0x7F) return static_cast<uint8_t>(character);
    int index = code_page::indexOf(codePage);
    if (index <= 0) return textByteFor(character);
    if (character == 0xFFFD || character > 0xFFFF) return std::nullopt;
    const ByCharacter& table = byCharacter(static_cast<unsigned>(index));
    auto found = std::lower_bound(table.begin(), table.end(), character, [](const auto& entry, char32_t c) { return entry.first < c; });
    if (found == table.end() || found->first != character || isActingControlByte(found->second)) return std::nullopt;
    return found->second;
}

Cp437Form appendInCodePage(uint16_t codePage, char32_t character, std::string& out) {
    if (code_page::indexOf(codePage) <= 0) return appendCp437(character, out);
    if (std::optional<uint8_t> byte = codePageByte(codePage, character)) {
        out += static_cast<char>(*byte);
        return Cp437Form::Same;
    }
    std::vector<char32_t> full = decomposed(character);
    if (full.size() > 1) {
        // Subsets of the marks from the most down; among as many, the first marks first.
        size_t marks = std::min<size_t>(full.size() - 1, 8);
        for (size_t kept = marks; kept-- > 0;) {
            for (unsigned mask = (1u << marks); mask-- > 0;) {
                if (static_cast<size_t>(__builtin_popcount(mask)) != kept) continue;
                if (kept == 0 && !isLetter(full[0])) continue;  // "=" is no stand-in for U+2260
                std::u32string subset(1, full[0]);
                for (size_t i = 0; i < marks; ++i)
                    if (mask & (1u << (marks - 1 - i))) subset += full[1 + i];
                std::u32string composed = toNfc(subset);
                if (composed.size() != 1) continue;
                if (std::optional<uint8_t> byte = codePageByte(codePage, composed[0])) {
                    out += static_cast<char>(*byte);
                    return Cp437Form::Fallback;
                }
            }
        }
    }
    if (const BoxFallback* box = boxFallbackOf(character)) {
        if (std::optional<uint8_t> byte = codePageByte(codePage, box->nearest)) {
            out += static_cast<char>(*byte);
            return Cp437Form::Fallback;
        }
    }
    // Code page 437's fallback (or its own byte), each of its characters in this code page.
    std::string in437;
    Cp437Form form437 = appendCp437(character, in437);
    if (form437 == Cp437Form::LeftOut) return form437;
    if (form437 != Cp437Form::Missing) {
        std::string written;
        bool whole = true;
        for (char byte : in437) {
            char32_t part = cp437::toUnicode(static_cast<uint8_t>(byte));
            std::optional<uint8_t> own = codePageByte(codePage, part);
            if (!own && part != character && part >= 0x80) {
                std::string partForm;
                Cp437Form f = appendInCodePage(codePage, part, partForm);
                if (f == Cp437Form::Same || f == Cp437Form::Fallback) {
                    written += partForm;
                    continue;
                }
            }
            if (!own) {
                whole = false;
                break;
            }
            written += static_cast<char>(*own);
        }
        if (whole && !written.empty()) {
            out += written;
            return Cp437Form::Fallback;
        }
    }
    if (inRanges(IGNORABLE, IGNORABLE_COUNT, character) || combiningClassOf(character) != 0) return Cp437Form::LeftOut;
    out += '?';
    return Cp437Form::Missing;
}

bool isMixedBoxDrawing(char32_t character) { return boxFallbackOf(character) != nullptr; }

bool isLetter(char32_t character) {
    if (character < 0x80) return (character | 0x20) >= 'a' && (character | 0x20) <= 'z';
    if (character >= 0x10000) return inRanges(LETTERS, LETTER_COUNT, character);
    // The builder asks of every character: the letters below U+10000 as bits, made once.
    static const std::vector<uint64_t> bmp = [] {
        std::vector<uint64_t> bits(0x10000 / 64);
        for (size_t i = 0; i < LETTER_COUNT && LETTERS[i].first < 0x10000; ++i)
            for (char32_t c = LETTERS[i].first; c <= LETTERS[i].last && c < 0x10000; ++c) bits[c / 64] |= uint64_t{1} << (c % 64);
        return bits;
    }();
    return bmp[character / 64] >> (character % 64) & 1;
}

bool isVisible(char32_t character) { return inRanges(VISIBLE, VISIBLE_COUNT, character); }

bool isMark(char32_t character) { return inRanges(MARKS, MARKS_COUNT, character); }

}  // namespace builder
