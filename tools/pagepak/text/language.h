// The web page's language (<html lang>): given with --lang, or guessed from the words the
// document uses most.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <string_view>

namespace builder {

// Why a --lang value is not a BCP 47 language tag in form, or "" when it is one: subtags of
// 1 to 8 ASCII letters or digits joined by hyphens, the first of 2 to 8 letters (en, de-CH,
// sr-Latn, es-419), or x for a private-use tag (x-klingon). Whether a subtag is registered
// is not checked.
std::string languageTagProblem(std::string_view tag);

// The language of the document's line records (bytes of the code page), by the script and the
// commonest words of each language: English, German, French, Spanish, Italian, Dutch,
// Swedish, Danish, Portuguese, Polish, Czech, Turkish, Russian, Ukrainian and Greek (about
// a dozen words each, none in two lists). Text mostly in Cyrillic letters is Russian or
// Ukrainian, mostly in Greek ones Greek; the language of that script whose words stand most
// often, at least 3 times and at least twice as often as any other's, is the guess; else
// the script's (Ukrainian where its own letters ї and є occur), or "en" for Latin letters.
// Norwegian is taken for Danish.
std::string guessLanguage(std::span<const uint8_t> records, uint16_t codePage = 437);

}  // namespace builder
