// The web page's language: the tags --lang takes, and the guess from the document's words.
#include "text/language.h"

#include <gtest/gtest.h>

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
    for (const Case& c : cases) EXPECT_EQ(builder::guessLanguage(c.lines), c.language) << c.why;
}

}  // namespace
