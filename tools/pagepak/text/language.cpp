// The page's language: the form of a given tag, and the guess from the document's words.
#include "language.h"

#include <stdint.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "format/block.h"
#include "format/code_page.h"
#include "unicode_text.h"

namespace builder {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

struct LanguageWords {
    const char* tag;
    std::array<std::u32string_view, 12> words;  // lower case
};

// Words that are common in one of these languages and rare in the others: no word stands
// in two lists, and words two of them share much are in none ("de", "en", "in", "is",
// "con", "det", "som", "med", "na", "ale").
constexpr LanguageWords LANGUAGES[] = {
    {"en", {U"the", U"and", U"of", U"to", U"that", U"it", U"for", U"with", U"this", U"you", U"are", U"have"}},
    {"de", {U"der", U"die", U"und", U"das", U"ist", U"nicht", U"ein", U"eine", U"mit", U"sich", U"auf", U"auch"}},
    {"fr", {U"le", U"les", U"et", U"des", U"est", U"une", U"pour", U"dans", U"pas", U"qui", U"sur", U"du"}},
    {"es", {U"el", U"los", U"las", U"y", U"del", U"por", U"para", U"una", U"como", U"pero", U"está", U"más"}},
    {"it", {U"il", U"di", U"che", U"della", U"per", U"sono", U"non", U"gli", U"nel", U"questo", U"anche", U"alla"}},
    {"nl", {U"het", U"een", U"van", U"dat", U"niet", U"zijn", U"maar", U"ook", U"voor", U"wordt", U"naar", U"bij"}},
    {"sv", {U"och", U"att", U"på", U"är", U"för", U"inte", U"till", U"också", U"från", U"vid", U"ska", U"hur"}},
    {"da", {U"og", U"er", U"ikke", U"til", U"af", U"jeg", U"fra", U"skal", U"ved", U"hvis", U"hvad", U"meget"}},
    {"pt", {U"não", U"uma", U"os", U"em", U"ao", U"são", U"também", U"você", U"isso", U"pelo", U"pela", U"muito"}},
    {"pl", {U"w", U"nie", U"się", U"że", U"jest", U"oraz", U"jak", U"dla", U"być", U"przez", U"który", U"są"}},
    {"cs", {U"že", U"jsou", U"pro", U"jako", U"který", U"nebo", U"při", U"byl", U"také", U"již", U"jsem", U"být"}},
    {"tr", {U"ve", U"bir", U"bu", U"için", U"ile", U"olan", U"çok", U"daha", U"gibi", U"olarak", U"ama", U"değil"}},
    {"ru", {U"и", U"что", U"это", U"как", U"он", U"она", U"или", U"при", U"его", U"все", U"был", U"только"}},
    {"uk", {U"що", U"це", U"як", U"та", U"або", U"має", U"його", U"ще", U"був", U"дуже", U"які", U"її"}},
    {"el", {U"και", U"το", U"της", U"την", U"του", U"να", U"με", U"που", U"στο", U"από", U"για", U"είναι"}},
};
constexpr size_t LANGUAGE_COUNT = sizeof LANGUAGES / sizeof LANGUAGES[0];

// The small letter of a capital of the Latin, Greek and Cyrillic letters the code pages
// hold; any other character as it is.
char32_t lowerCase(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs capital and small, capital first, but for the two runs
        // that start on an odd code point.
        bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130) return 'i';  // İ
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c % 2 == 1) == oddCapital ? c + 1 : c;
    }
    if ((c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if ((c >= 0x400 && c <= 0x40F) || c == 0x490) return c == 0x490 ? 0x491 : c + 0x50;
    return c;
}

bool isCyrillic(char32_t c) { return c >= 0x400 && c <= 0x4FF; }
bool isGreek(char32_t c) { return c >= 0x370 && c <= 0x3FF; }

size_t indexOfTag(std::string_view tag) {
    for (size_t language = 0; language < LANGUAGE_COUNT; ++language)
        if (tag == LANGUAGES[language].tag) return language;
    return LANGUAGE_COUNT;
}

// The listed words by a hash: every word of the text is looked up, and a scan of all the
// lists for each took about a third of the builder's time on prose. Where two lists hold a
// word, the first list's language is the word's, as the scan in list order gave.
constexpr size_t longestListedWord() {
    size_t longest = 0;
    for (const LanguageWords& language : LANGUAGES)
        for (std::u32string_view listed : language.words) longest = std::max(longest, listed.size());
    return longest;
}
constexpr size_t LONGEST_WORD = longestListedWord();

class WordTable {
public:
    WordTable() {
        for (size_t language = 0; language < LANGUAGE_COUNT; ++language)
            for (std::u32string_view listed : LANGUAGES[language].words) {
                if (listed.empty()) continue;
                size_t slot = hash(listed) & (SLOTS - 1);
                while (slots_[slot].language != LANGUAGE_COUNT && slots_[slot].word != listed) slot = (slot + 1) & (SLOTS - 1);
                if (slots_[slot].language == LANGUAGE_COUNT) slots_[slot] = {listed, language};
            }
    }
    // The language whose list holds the word, or LANGUAGE_COUNT.
    size_t languageOf(std::u32string_view word) const {
        if (word.size() > LONGEST_WORD) return LANGUAGE_COUNT;
        for (size_t slot = hash(word) & (SLOTS - 1); slots_[slot].language != LANGUAGE_COUNT; slot = (slot + 1) & (SLOTS - 1))
            if (slots_[slot].word == word) return slots_[slot].language;
        return LANGUAGE_COUNT;
    }
private:
    static constexpr size_t SLOTS = 512;  // a power of two, over twice the words listed
    static_assert(SLOTS > 2 * LANGUAGE_COUNT * 12);
    static size_t hash(std::u32string_view word) {
        uint32_t h = 2166136261u;  // FNV-1a over the code points
        for (char32_t c : word) h = (h ^ static_cast<uint32_t>(c)) * 16777619u;
        return h;
    }
    struct Slot {
        std::u32string_view word;
        size_t language = LANGUAGE_COUNT;
    };
    std::array<Slot, SLOTS> slots_{};
};

const WordTable& words() {
    static const WordTable table;
    return table;
}

// What a byte of the code page is to the guess, worked out once for each of the 256.
struct ByteKind {
    char32_t letter = 0;  // lower case; 0 for a byte that ends a word
    bool cyrillic = false, greek = false, ukrainian = false;
};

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

std::string guessLanguage(std::span<const uint8_t> records, uint16_t codePage) {
    const char16_t* glyphs = code_page::glyphsOf(codePage);
    std::array<ByteKind, 256> kinds;
    for (unsigned byte = 0x20; byte < 256; ++byte) {
        char32_t c = lowerCase(glyphs[byte]);
        if (!isLetter(c)) continue;
        kinds[byte] = {c, isCyrillic(c), isGreek(c), c == 0x457 || c == 0x454};  // ї є, which code page 866 holds
    }
    const WordTable& table = words();
    std::array<size_t, LANGUAGE_COUNT + 1> counts{};
    size_t letters = 0, cyrillic = 0, greek = 0, ukrainianLetters = 0;
    // The word so far, as long as it could still be a listed one; a longer word is no
    // listed word, and only counts as one not listed.
    std::array<char32_t, LONGEST_WORD + 1> word;
    size_t length = 0;
    auto count = [&] {
        if (length != 0) ++counts[table.languageOf(std::u32string_view(word.data(), length))];
        length = 0;
    };
    format::forEachLine(records, [&](std::string_view line) {
        for (char byte : line) {
            const ByteKind& kind = kinds[static_cast<uint8_t>(byte)];
            if (kind.letter == 0) {
                count();
                continue;
            }
            if (length < word.size()) word[length++] = kind.letter;  // past the longest, it stays one over
            ++letters;
            cyrillic += kind.cyrillic;
            greek += kind.greek;
            ukrainianLetters += kind.ukrainian;
        }
        count();
    });
    // The script decides first: most letters Cyrillic is Russian or Ukrainian, most Greek
    // is Greek; only the words of that script's languages count then.
    size_t first = 0, last = LANGUAGE_COUNT;
    const char* fallback = "en";
    if (cyrillic * 2 > letters) {
        first = indexOfTag("ru"), last = first + 2;
        fallback = ukrainianLetters > 0 ? "uk" : "ru";
    } else if (greek * 2 > letters) {
        first = indexOfTag("el"), last = first + 1;
        fallback = "el";
    }
    size_t best = 0, second = 0, bestLanguage = 0;
    for (size_t language = first; language < last; ++language) {
        if (counts[language] > best) {
            second = best;
            best = counts[language];
            bestLanguage = language;
        } else if (counts[language] > second) {
            second = counts[language];
        }
    }
    return best >= 3 && best >= 2 * second ? LANGUAGES[bestLanguage].tag : fallback;
}

}  // namespace builder
