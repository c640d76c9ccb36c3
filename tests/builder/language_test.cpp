// The web page's language: the tags --lang takes, and the guess from the document's words.
#include "text/language.h"

#include <gtest/gtest.h>

#include "format/block.h"

namespace {

TEST(Language, TagsInBcp47FormAreTakenAndOthersRefused) {
    struct Case {
        const char* tag;
        bool taken;
    };
    const Case cases[] = {
        {"en", true}, {"de-CH", true}, {"sr-Latn-RS", true}, {"es-419", true}, {"zh-Hant", true},
        {"de-CH-1901", true}, {"gsw", true}, {"x-klingon", true}, {"EN-gb", true},
        {"", false},
        {"e", false},            // a language subtag has 2 letters at least
        {"x", false},            // the private-use mark needs a subtag behind it
        {"en_US", false},        // an underscore is a locale's, not a tag's
        {"en-", false},          // an empty subtag
        {"-en", false},
        {"en--GB", false},
        {"123", false},          // the first subtag is letters
        {"englishes", false},    // nine letters
        {"de-CH-abcdefghi", false},
        {"fr\xC3\xA7", false},   // letters of ASCII only
        {"en GB", false},
        {"en\"><script>", false},
    };
    for (const Case& c : cases) {
        std::string problem = builder::languageTagProblem(c.tag);
        EXPECT_EQ(problem.empty(), c.taken) << "'" << c.tag << "': " << problem;
        if (!c.taken) {
            EXPECT_NE(problem.find("is not a BCP 47 tag"), std::string::npos) << problem;
        }
    }
}

// Texts in code page 437, each with the language its words give.
TEST(Language, TheGuessIsTheLanguageWhoseCommonWordsStandMostOften) {
    struct Case {
        const char* why;
        std::vector<std::string> lines;
        const char* language;
    };
    const Case cases[] = {
        {"English", {"The viewer shows the document, and the keys move it", "for you to read with ease."}, "en"},
        {"German", {"Der Text ist nicht lang, und die Seite zeigt ihn", "auf einen Blick mit allen Zeilen."}, "de"},
        {"German, in capitals", {"DER TEXT IST NICHT LANG UND DIE SEITE"}, "de"},
        {"French", {"Le texte est court et les pages sont dans une fen\x88tre", "pour qui veut lire."}, "fr"},
        {"Spanish", {"El texto es corto y los usuarios leen las p\xA0ginas del", "documento por la pantalla."}, "es"},
        {"Italian", {"Il testo di questo documento non \x8A lungo, e che", "per leggere sono le pagine."}, "it"},
        {"Dutch", {"Het is een korte tekst van een pagina die niet", "lang is, maar ook voor jou."}, "nl"},
        {"Swedish, its words with \x86, \x84 and \x94", {"Texten \x84r kort och l\x84tt att l\x84sa p\x86 sk\x84rmen,",
                                                          "inte l\x86ng f\x94r den som vill."}, "sv"},
        {"Danish", {"Teksten er kort og ikke lang, og jeg kan l\x91se den", "fra start til slut."}, "da"},
        // Too few words of any list to tell: the default.
        {"two words", {"Der Text"}, "en"},
        {"no words at all", {"\xC9\xCD\xCD\xBB", "12 34 56", "* * *"}, "en"},
        // English with a German quotation: English's words outnumber German's twice over.
        {"English quoting German", {"The motto of the club, \"Die Kunst ist lang\", is on the wall of the hall",
                                    "and the door, with the names of the founders and the year it was built."}, "en"},
        // Neither outnumbers the other twice: no guess.
        {"half English, half German", {"the and of", "der die und"}, "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(builder::guessLanguage(format::encodeRecords(c.lines)), c.language) << c.why;
}

// Texts in the code pages of their languages: the script decides among them first.
TEST(Language, OtherCodePagesLanguagesByScriptAndWords) {
    struct Case {
        const char* why;
        uint16_t codePage;
        std::vector<std::string> lines;
        const char* language;
    };
    const Case cases[] = {
        {"Russian", 866, {"\x9D\xE2\xAE \xAA\xAE\xE0\xAE\xE2\xAA\xA8\xA9 \xE2\xA5\xAA\xE1\xE2, \xA8 \xAE\xAD \xE2\xAE\xAB\xEC\xAA\xAE \xA4\xAB\xEF \xE2\xAE\xA3\xAE, \xE7\xE2\xAE", "\xA5\xA3\xAE \xE7\xA8\xE2\xA0\xEE\xE2 \xAD\xA0 \xED\xAA\xE0\xA0\xAD\xA5 \xA8\xAB\xA8 \xAF\xE0\xA8 \xAF\xA5\xE7\xA0\xE2\xA8."}, "ru"},
        {"Russian by its script alone", 866, {"\x8F\xE0\xA8\xA2\xA5\xE2"}, "ru"},
        {"Ukrainian (its i as the Latin i that 866 writes)", 866, {"\x96\xA5 \xAA\xAE\xE0\xAE\xE2\xAA\xA8\xA9 \xE2\xA5\xAA\xE1\xE2, \xEF\xAA\xA8\xA9 \xAC\xAE\xA6\xAD\xA0 \xE7\xA8\xE2\xA0\xE2\xA8 \xA0\xA1\xAE \xA4\xE0\xE3\xAA\xE3\xA2\xA0\xE2\xA8,", "i \xA9\xAE\xA3\xAE \xA4\xE3\xA6\xA5 \xE7\xA5\xAA\xA0\xEE\xE2\xEC, \xE2\xA0 \xE9\xA5 \xF5\xF5."}, "uk"},
        {"Ukrainian by its own letters", 866, {"\xF4\xA6\xA0\xAA"}, "uk"},
        {"Greek", 737, {"\x92\xA6 \xA1\x9C\xE5\xA3\x9C\xA4\xA6 \x9C\xE5\xA4\x98\xA0 \xA3\xA0\xA1\xA8\xE6 \xA1\x98\xA0 \x9A\xA0\x98 \xA4\x98 \xAB\xA6 \x9B\xA0\x98\x99\xE1\xA9\x9C\xAB\x9C", "\xA9\xAB\xA6 \xA9\xA7\xE5\xAB\xA0 \xA7\xA6\xAC \x9C\xE5\xA4\x98\xA0 \xAB\x9E\xAA \xA6\x9F\xE6\xA4\x9E\xAA."}, "el"},
        {"Polish", 852, {"To jest kr\xA2tki tekst, kt\xA2ry nie jest d\x88ugi i si\xA9", "czyta w oknie przez chwil\xA9."}, "pl"},
        {"Czech", 852, {"Text je kr\xA0tk\xEC, kter\xEC jsou str\xA0nky pro \x9Ften\xA1, nebo", "tak\x82 ji\xA7 jsem to \x9F" "etl p\xFDi pr\xA0" "ci."}, "cs"},
        {"Turkish", 857, {"Bu metin k\x8Dsa ve bir ekranda \x87ok daha kolay", "okunur, ama de\xA7il uzun."}, "tr"},
        {"Portuguese", 850, {"O texto n\xC6o \x82 longo e tamb\x82m \x82 muito f\xA0" "cil", "de ler pela tela, s\xC6o poucas linhas."}, "pt"},
        // Latin letters in a Cyrillic code page are still Latin.
        {"English in code page 866", 866, {"The text is short and you can read it with the keys."}, "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(builder::guessLanguage(format::encodeRecords(c.lines), c.codePage), c.language) << c.why;
}

}  // namespace
