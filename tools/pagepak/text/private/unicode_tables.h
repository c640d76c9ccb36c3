// The character data the text rules need, generated when pagepak is built from Unicode's
// own files (UnicodeData.txt, CompositionExclusions.txt, DerivedCoreProperties.txt) and
// cp437_punctuation.txt by generate_unicode_tables. Every table is sorted by its first field.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace unicode_tables {

struct ClassRange {
    char32_t first, last;
    uint8_t combiningClass;  // never 0: characters outside every range are starters
};

// A canonical decomposition, one level as UnicodeData.txt gives it; second is 0 for a
// decomposition to one character.
struct Decomposition {
    char32_t code, first, second;
};

// A primary composite: first and second make composite under NFC.
struct Composition {
    char32_t first, second, composite;
};

// What code page 437 shows for a character it lacks: FALLBACK_BYTES[offset] onwards,
// length bytes (0: the character is left out).
struct Fallback {
    char32_t code;
    uint16_t offset;
    uint8_t length;
};

// A box-drawing character of mixed single and double lines, and the one of single or of
// double lines only that has its shape and its vertical stroke's weight.
struct BoxFallback {
    char32_t code, nearest;
};

struct Range {
    char32_t first, last;
};

extern const char UNICODE_VERSION[];
extern const ClassRange CLASS_RANGES[];
extern const size_t CLASS_RANGE_COUNT;
extern const Decomposition DECOMPOSITIONS[];
extern const size_t DECOMPOSITION_COUNT;
extern const Composition COMPOSITIONS[];
extern const size_t COMPOSITION_COUNT;
extern const Fallback FALLBACKS[];
extern const size_t FALLBACK_COUNT;
extern const uint8_t FALLBACK_BYTES[];
// Default_Ignorable_Code_Point: soft hyphen, zero-width and joiner characters, direction
// marks, variation selectors. Text shows nothing for them.
extern const Range IGNORABLE[];
extern const size_t IGNORABLE_COUNT;
// Letters, digits, punctuation and symbols (general categories L, N, P and S): the
// characters a message may show as they are.
extern const Range VISIBLE[];
extern const size_t VISIBLE_COUNT;
// Marks (general category M): the accents and vowel signs that belong to the character
// before them.
extern const Range MARKS[];
extern const size_t MARKS_COUNT;
// Letters (general category L).
extern const Range LETTERS[];
extern const size_t LETTER_COUNT;
extern const BoxFallback BOX_FALLBACKS[];
extern const size_t BOX_FALLBACK_COUNT;

}  // namespace unicode_tables
