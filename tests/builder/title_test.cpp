// The document's title: the default found in its lines, and what --title takes.
#include "text/title.h"

#include <gtest/gtest.h>

#include "format/block.h"
#include "support/escaped_bytes.h"

namespace {

using builder::defaultTitle;

// Runs tables of inputs through the builder's title functions and compares each result whole. A
// default title is taken from the document's encoded records, with a fallback name when no line
// has a word. A title the user gives is checked by titleProblem and put in composed form by
// canonicalTitle, while titleFromName repairs a file name instead of refusing it. The last two
// tables meet: a repaired name that is not empty must pass titleProblem.
TEST(Title, TheDefaultIsTheFirstLineWithAWordWithoutItsFrame) {
    struct Case {
        const char* why;
        std::vector<std::string> lines;  // code page 437
        std::string title;               // UTF-8
    };
    // The last blank is the 59th character, so the cut leaves 58 characters and an ellipsis. The
    // first 60 characters end in the "i" of "it" and need no cut, which puts both sides of the
    // limit in the table.
    const std::string sixty = "Sixty-one characters: this heading runs on and on and past it";  // 61
    // A line qualifies by holding a letter or digit once read as code page 437: "* * *" is passed
    // over, but "--- 1 ---" is taken with its dashes, since ASCII punctuation is not box drawing.
    const Case cases[] = {
        {"a plain first line", {"First", "Second"}, "First"},
        {"blank and drawn lines are passed over", {" ", "\xC9\xCD\xCD\xBB", "\xC4\xC4\xC4", "  Heading  "}, "Heading"},
        // The user's guide's banner: double lines round it, a single one between its words.
        {"box drawing inside the line goes, blanks close up",
         {"\xC9\xCD\xCD\xBB", "\xBA      P A G E P A K   \xC4   the user's guide     \xBA"},
         "P A G E P A K the user's guide"},
        {"shades and blocks go too", {"\xB0\xB1\xB2\xDB Report \xDF\xDC"}, "Report"},
        {"punctuation alone is no word", {"* * *", "--- 1 ---"}, "--- 1 ---"},
        {"accented and Greek letters are letters", {"\x82t\x82", "x"}, "\xC3\xA9t\xC3\xA9"},
        {"a lone Greek letter counts", {"\xE3"}, "\xCF\x80"},
        {"a digit counts", {"\xCD 2024 \xCD"}, "2024"},
        {"glyphs become UTF-8", {"Caf\x82 & <b>"}, "Caf\xC3\xA9 & <b>"},
        {"no word anywhere: the fallback", {"\xC9\xCD\xBB", " ", "* * *"}, "notes.txt"},
        {"a long line is cut at its last blank before 60", {sixty},
         "Sixty-one characters: this heading runs on and on and past\xE2\x80\xA6"},
        {"a line of 60 stays whole", {sixty.substr(0, 60)}, sixty.substr(0, 60)},
        {"without a blank late enough, at 60", {std::string(70, 'x')}, std::string(60, 'x') + "\xE2\x80\xA6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The fallback goes in with each case, so a line wrongly passed over shows up as
        // "notes.txt".
        EXPECT_EQ(testing_support::escapedBytes(defaultTitle(format::encodeRecords(c.lines), "notes.txt")), testing_support::escapedBytes(c.title));
    }
}

TEST(Title, AGivenTitleIsOneLineOfUtf8) {
    struct Case {
        std::string title;
        std::string problem;  // "" when it is taken
    };
    // The limit counts characters after composition, not bytes: 150 pairs of e and accent are 450
    // bytes and 300 code points, yet count as 150. C2 85 is well-formed UTF-8, so it is refused as
    // a control character and not as bad encoding.
    const Case cases[] = {
        {"Notes", ""},
        {"Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x93\x96", ""},  // two-, three- and four-byte characters
        {std::string(200, 'x'), ""},
        {std::string(200, 'x') + "y", "is 201 characters long (at most 200)"},
        {"", "is empty"},
        {"two\nlines", "holds a control character (a title is one line)"},
        {"tab\there", "holds a control character (a title is one line)"},
        {"C1 \xC2\x85", "holds a control character (a title is one line)"},
        {"Latin-1 caf\xE9", "is not UTF-8"},
        {"overlong \xC0\xAF", "is not UTF-8"},
        {"a surrogate \xED\xA0\x80", "is not UTF-8"},
        {"cut short \xE2\x80", "is not UTF-8"},
        {" ", "is blank (it holds no letter, digit, punctuation mark or symbol)"},
        {" \xC2\xA0\xE2\x80\x83\xE2\x80\x8B", "is blank (it holds no letter, digit, punctuation mark or symbol)"},
        {"\xCC\x81", "is blank (it holds no letter, digit, punctuation mark or symbol)"},  // a lone accent
        {" x ", ""},
        // e and a combining acute are one character in NFC: 150 of them are 150.
        {[] { std::string t; for (int i = 0; i < 150; ++i) t += "e\xCC\x81"; return t; }(), ""},
        {[] { std::string t; for (int i = 0; i < 201; ++i) t += "e\xCC\x81"; return t; }(),
         "is 201 characters long (at most 200)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builder::titleProblem(c.title), c.problem) << testing_support::escapedBytes(c.title);
}

// A file name may hold any bytes but '/' and NUL; the title made of it holds no control
// character and no byte that is not UTF-8.
TEST(Title, AFileNameBecomesASafeTitle) {
    struct Case {
        const char* why;
        std::string name;
        std::string title;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // A control character gives one replacement however many bytes it has, so C2 9B becomes one,
    // while FF FE, two stray bytes, become two. After a sequence cut short, the next character is
    // kept. The ellipsis counts towards the limit: 199 and 1 make 200.
    const Case cases[] = {
        {"a plain name", "notes.txt", "notes.txt"},
        {"escape sequences lose their controls", "\x1B]0;PWNED\x07\x1B[31m.txt",
         replacement + "]0;PWNED" + replacement + replacement + "[31m.txt"},
        {"a tab, a line end and a C1 control", "a\tb\nc\xC2\x9B.txt", "a" + replacement + "b" + replacement + "c" + replacement + ".txt"},
        {"bytes that are no UTF-8", "\xFF\xFE.txt", replacement + replacement + ".txt"},
        {"a sequence cut short, then a letter", "caf\xC3.txt", "caf" + replacement + ".txt"},
        {"a decomposed name in NFC", "cafe\xCC\x81.txt", "caf\xC3\xA9.txt"},
        {"four-byte characters stay", "\xF0\x9F\x93\x96.txt", "\xF0\x9F\x93\x96.txt"},
        {"nothing to see: no title", "   ", ""},
        {"a long name is cut to 200 with an ellipsis", std::string(255, 'x'), std::string(199, 'x') + "\xE2\x80\xA6"},
        {"200 characters stay whole", std::string(200, 'x'), std::string(200, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string title = builder::titleFromName(c.name);
        EXPECT_EQ(testing_support::escapedBytes(title), testing_support::escapedBytes(c.title));
        // An empty result means the name gives no title, and titleProblem would report it as "is
        // empty", so the check is for the other names.
        if (!title.empty()) {
            EXPECT_EQ(builder::titleProblem(title), "");
        }
    }
}

// Composition joins e and U+0301 into U+00E9; text already composed, and a four-byte character,
// must come back byte for byte.
TEST(Title, AGivenTitleIsKeptInNfc) {
    EXPECT_EQ(builder::canonicalTitle("Cafe\xCC\x81"), "Caf\xC3\xA9");
    EXPECT_EQ(builder::canonicalTitle("Caf\xC3\xA9 \xF0\x9F\x93\x96"), "Caf\xC3\xA9 \xF0\x9F\x93\x96");
}

}  // namespace
