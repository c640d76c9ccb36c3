// Canonical composition (Unicode's NFC) over any table of the character data: the builder
// runs it on the generated tables, the generator on the files it reads them from.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace nfc {

// Hangul syllables compose and decompose by arithmetic, not by table.
constexpr char32_t S_BASE = 0xAC00, L_BASE = 0x1100, V_BASE = 0x1161, T_BASE = 0x11A7;
constexpr char32_t L_COUNT = 19, V_COUNT = 21, T_COUNT = 28, N_COUNT = V_COUNT * T_COUNT, S_COUNT = L_COUNT * N_COUNT;

// Data gives, for one character:
//   uint8_t combiningClass(char32_t)                       0 for a starter
//   bool decomposition(char32_t, char32_t& a, char32_t& b) its canonical mapping, one level (b 0 for one character)
//   char32_t composition(char32_t a, char32_t b)           the primary composite of a and b, or 0
// Unit is any type with a char32_t member `code`; whatever else it carries (the place a
// character came from) is copied to what it decomposes into and kept by a composite.

template <class Data, class Unit>
void decompose(const Data& data, const Unit& unit, std::vector<Unit>& out) {
    char32_t c = unit.code;
    if (c >= S_BASE && c < S_BASE + S_COUNT) {
        char32_t index = c - S_BASE;
        Unit part = unit;
        part.code = L_BASE + index / N_COUNT;
        out.push_back(part);
        part.code = V_BASE + index % N_COUNT / T_COUNT;
        out.push_back(part);
        if (index % T_COUNT != 0) {
            part.code = T_BASE + index % T_COUNT;
            out.push_back(part);
        }
        return;
    }
    char32_t a, b;
    if (!data.decomposition(c, a, b)) {
        out.push_back(unit);
        return;
    }
    Unit part = unit;
    part.code = a;
    decompose(data, part, out);
    if (b != 0) {
        part.code = b;
        decompose(data, part, out);
    }
}

template <class Data>
char32_t compose(const Data& data, char32_t a, char32_t b) {
    if (a >= L_BASE && a < L_BASE + L_COUNT && b >= V_BASE && b < V_BASE + V_COUNT)
        return S_BASE + ((a - L_BASE) * V_COUNT + (b - V_BASE)) * T_COUNT;
    if (a >= S_BASE && a < S_BASE + S_COUNT && (a - S_BASE) % T_COUNT == 0 && b > T_BASE && b < T_BASE + T_COUNT)
        return a + (b - T_BASE);
    return data.composition(a, b);
}

// Replaces text by its NFC: full canonical decomposition, canonical order of the marks
// (a stable sort of each run of non-starters by combining class), then composition of
// every mark that no other character blocks from the starter before it. decomposed and
// classes are room to work in, kept by a caller that runs this often so that no run
// allocates; each character's class is looked up once.
template <class Data, class Unit>
void toNfc(const Data& data, std::vector<Unit>& text, std::vector<Unit>& decomposed, std::vector<uint8_t>& classes) {
    decomposed.clear();
    for (const Unit& unit : text) decompose(data, unit, decomposed);
    classes.resize(decomposed.size());
    for (size_t i = 0; i < decomposed.size(); ++i) classes[i] = data.combiningClass(decomposed[i].code);

    // Runs of marks are a few characters long: an insertion sort, which is stable, moves
    // them into order without the buffer a library sort would ask for.
    for (size_t start = 0; start < decomposed.size();) {
        if (classes[start] == 0) {
            ++start;
            continue;
        }
        size_t end = start + 1;
        while (end < decomposed.size() && classes[end] != 0) ++end;
        for (size_t i = start + 1; i < end; ++i) {
            Unit unit = decomposed[i];
            uint8_t cc = classes[i];
            size_t j = i;
            for (; j > start && classes[j - 1] > cc; --j) {
                decomposed[j] = decomposed[j - 1];
                classes[j] = classes[j - 1];
            }
            decomposed[j] = unit;
            classes[j] = cc;
        }
        start = end;
    }

    text.clear();
    size_t starter = SIZE_MAX;  // where in text the last starter stands
    uint8_t lastClass = 0;      // class of the last character put behind that starter
    for (size_t i = 0; i < decomposed.size(); ++i) {
        const Unit& unit = decomposed[i];
        uint8_t cc = classes[i];
        if (starter != SIZE_MAX) {
            // Behind the starter stand only marks, in canonical order: the last one blocks
            // this character unless its class is lower, and any of them blocks a starter.
            bool adjacent = text.size() == starter + 1;
            if (adjacent || (cc != 0 && lastClass < cc)) {
                char32_t composite = compose(data, text[starter].code, unit.code);
                if (composite != 0) {
                    text[starter].code = composite;
                    continue;
                }
            }
        }
        if (cc == 0) {
            starter = text.size();
            lastClass = 0;
        } else {
            lastClass = cc;
        }
        text.push_back(unit);
    }
}

template <class Data, class Unit>
void toNfc(const Data& data, std::vector<Unit>& text) {
    std::vector<Unit> decomposed;
    std::vector<uint8_t> classes;
    toNfc(data, text, decomposed, classes);
}

}  // namespace nfc
