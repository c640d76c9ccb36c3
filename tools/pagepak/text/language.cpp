// The page's language: the form of a given tag, and the guess from the document's words.
#include "language.h"

#include <stdint.h>

#include <algorithm>
#include <array>

namespace builder {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

struct LanguageWords {
    const char* tag;
    std::array<std::string_view, 12> words;  // lower case, code page 437; "" fills a short list
};

// Words that are common in one of these languages and rare in the others: no word stands
// in two lists, and words two of them share much are in none ("de", "en", "in", "is",
// "con", "det", "som", "med").
constexpr LanguageWords LANGUAGES[] = {
    {"en", {"the", "and", "of", "to", "that", "it", "for", "with", "this", "you", "are", "have"}},
    {"de", {"der", "die", "und", "das", "ist", "nicht", "ein", "eine", "mit", "sich", "auf", "auch"}},
    {"fr", {"le", "les", "et", "des", "est", "une", "pour", "dans", "pas", "qui", "sur", "du"}},
    {"es", {"el", "los", "las", "y", "del", "por", "para", "una", "como", "pero", "est\xA0", "m\xA0s"}},
    {"it", {"il", "di", "che", "della", "per", "sono", "non", "gli", "nel", "questo", "anche", "alla"}},
    {"nl", {"het", "een", "van", "dat", "niet", "zijn", "maar", "ook", "voor", "wordt", "naar", "bij"}},
    {"sv", {"och", "att", "p\x86", "\x84r", "f\x94r", "inte", "till", "ocks\x86", "fr\x86n", "vid", "ska", "hur"}},
    {"da", {"og", "er", "ikke", "til", "af", "jeg", "fra", "skal", "ved", "hvis", "hvad", "meget"}},
};
constexpr size_t LANGUAGE_COUNT = sizeof LANGUAGES / sizeof LANGUAGES[0];

// Letters of code page 437 that words are made of, folded to lower case: ASCII, and the
// accented Latin letters (80h to A5h, less the currency signs and the florin).
int foldedLetter(uint8_t byte) {
    if (byte >= 'A' && byte <= 'Z') return byte - 'A' + 'a';
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0x80 && byte <= 0x9A) || (byte >= 0xA0 && byte <= 0xA5)) {
        switch (byte) {
        case 0x80: return 0x87;  // Ç
        case 0x8E: return 0x84;  // Ä
        case 0x8F: return 0x86;  // Å
        case 0x90: return 0x82;  // É
        case 0x92: return 0x91;  // Æ
        case 0x99: return 0x94;  // Ö
        case 0x9A: return 0x81;  // Ü
        case 0xA5: return 0xA4;  // Ñ
        default: return byte;
        }
    }
    return -1;
}

// The language whose list holds the word, or LANGUAGE_COUNT.
size_t languageOf(std::string_view word) {
    for (size_t language = 0; language < LANGUAGE_COUNT; ++language)
        for (std::string_view listed : LANGUAGES[language].words)
            if (listed == word) return language;
    return LANGUAGE_COUNT;
}

}  // namespace

std::string languageTagProblem(std::string_view tag) {
    const std::string problem = "language tag '" + std::string(tag) +
                                "' is not a BCP 47 tag (subtags of 1 to 8 letters or digits joined by hyphens, the "
                                "first of 2 to 8 letters or x, such as en, de-CH or sr-Latn)";
    size_t index = 0;
    for (size_t start = 0; start <= tag.size(); ++index) {
        size_t end = std::min(tag.find('-', start), tag.size());
        std::string_view subtag = tag.substr(start, end - start);
        if (subtag.empty() || subtag.size() > 8) return problem;
        for (char c : subtag)
            if (!isAsciiLetter(c) && !(index > 0 && isAsciiDigit(c))) return problem;
        bool privateUse = subtag == "x" || subtag == "X";
        if (index == 0 && subtag.size() < 2 && !privateUse) return problem;
        if (index == 0 && privateUse && end == tag.size()) return problem;  // x alone says nothing
        start = end + 1;
    }
    return "";
}

std::string guessLanguage(const std::vector<std::string>& lines) {
    std::array<size_t, LANGUAGE_COUNT + 1> counts{};
    std::string word;
    auto count = [&] {
        if (!word.empty()) ++counts[languageOf(word)];
        word.clear();
    };
    for (const std::string& line : lines) {
        for (char c : line) {
            int letter = foldedLetter(static_cast<uint8_t>(c));
            if (letter < 0) count();
            else word += static_cast<char>(letter);
        }
        count();
    }
    size_t best = 0, second = 0, bestLanguage = 0;
    for (size_t language = 0; language < LANGUAGE_COUNT; ++language) {
        if (counts[language] > best) {
            second = best;
            best = counts[language];
            bestLanguage = language;
        } else if (counts[language] > second) {
            second = counts[language];
        }
    }
    return best >= 3 && best >= 2 * second ? LANGUAGES[bestLanguage].tag : "en";
}

}  // namespace builder
