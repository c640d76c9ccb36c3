// The text rules as tables: input text and options to the document's lines; the code page
// 437 form of each kind of character; the encodings and how auto chooses one; the
// summaries; what is not text.
#include "text/text_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "format/cp437.h"
#include "support/escaped_bytes.h"
#include "text/unicode_text.h"

namespace {

using builder::Encoding;
using builder::Utf16Order;
using builder::TextOptions;

using Lines = std::vector<std::string>;
using Positions = std::vector<std::pair<unsigned, unsigned>>;  // line, column

// One row of CASES. The members are filled by position, and the last three have defaults, so a row
// that needs options must first write {} for warnings and errors. Left-out warnings or errors are
// still checked: they mean that none may appear.
struct Case {
    const char* name;
    std::string input;
    Lines lines;                    // expected document lines (empty when refused)
    Positions warnings = {};        // where a character without any code page 437 form first stands
    // One entry for each error, in the order reported, so two errors on one line need the line
    // twice: the overlong C0 AF expects {1, 1}.
    std::vector<unsigned> errors = {};  // lines the errors name (0: the text as a whole)
    TextOptions options = {};
};

// For the tests of code page 437's own fallbacks: auto would take another code page for
// some of their texts.
const TextOptions cp437 = [] {
    TextOptions options;
    options.codePage = 437;
    return options;
}();

std::string repeat(char c, size_t count) { return std::string(count, c); }

// An empty line of the document is a single blank, not an empty string, so padding is counted out
// in " " entries.
Lines blanks(size_t count) { return Lines(count, " "); }

// Builds the expected pages of the form feed rows. With {"a"}, blanks(23) and {"b"} the result has
// 25 lines: "a" and the padding fill the 24 lines of page one, and "b" opens page two.
Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Gives L1, L2 and so on, all different, so that a line lost, doubled or moved shows up in the
// comparison.
Lines numbered(unsigned count) {
    Lines lines;
    for (unsigned i = 1; i <= count; ++i) lines.push_back("L" + std::to_string(i));
    return lines;
}

std::string text(const Lines& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// The input as a C++ literal would show it, for failure messages.
std::string shown(const std::string& bytes) {
    // The cut is made after escaping, so the 200 counts escaped characters and may fall inside an
    // escape. It keeps inputs such as the 32744 line feeds from filling the log.
    std::string out = testing_support::escapedBytes(bytes);
    return out.size() > 200 ? out.substr(0, 200) + "..." : out;
}

constexpr TextOptions NO_WRAP = {Encoding::Auto, false};
constexpr TextOptions UTF8 = {Encoding::Utf8, true};
constexpr TextOptions CP437 = {Encoding::Cp437, true};
constexpr TextOptions CP1252 = {Encoding::Cp1252, true};
constexpr TextOptions LATIN1 = {Encoding::Latin1, true};
constexpr TextOptions UTF16 = {Encoding::Utf16, true};
constexpr TextOptions UTF16LE = {Encoding::Utf16, true, false, Utf16Order::Little};
constexpr TextOptions UTF16BE = {Encoding::Utf16, true, false, Utf16Order::Big};

// A hex escape in a literal takes in all hex digits that follow it, so a literal is split where
// the next character is one: "\x1A" "c" is two bytes, while "\x1Ac" would be a single escape.
// Pages in these rows have 24 lines: after 30 numbered lines a form feed adds 18 blank ones, which
// makes 48, and "x" starts the third page.
const Case CASES[] = {
    // Line ends
    {"CR LF, LF and a lone CR each end a line", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"a final line end adds no line", "a\r\n", {"a"}},
    {"the last line needs no line end", "a\nb", {"a", "b"}},
    {"CR CR LF is a lone CR and a CR LF", "a\r\r\nb", {"a", " ", "b"}},
    {"LF CR is two line ends", "a\n\rb", {"a", " ", "b"}},
    {"empty lines become the one-blank record", "a\n\n\nb\n", {"a", " ", " ", "b"}},
    {"a text of one line end is one empty line", "\r\n", {" "}},
    // Ctrl-Z
    {"Ctrl-Z ends the text", "a\nb\x1A" "c\nd\n", {"a", "b"}},
    {"Ctrl-Z right after a line end adds no line", "a\r\n\x1A", {"a"}},
    // Tabs and trailing blanks
    {"tabs go to the next multiple of 8 columns", "\tx\nab\tc\n12345678\tx",
     {repeat(' ', 8) + "x", "ab      c", "12345678        x"}},
    {"trailing blanks and tabs are dropped", "a  \t \nb\t\n", {"a", "b"}},
    {"a line of blanks is an empty line", "   \t\nx", {" ", "x"}},
    {"leading blanks stay", "  x", {"  x"}},
    // Wrapping
    {"80 columns fit", repeat('a', 80), {repeat('a', 80)}},
    {"a long line breaks at its last blank", repeat('a', 75) + " bbbbbbbb", {repeat('a', 75), "bbbbbbbb"}},
    {"a blank in column 80 is dropped at the break", repeat('a', 79) + " bbb", {repeat('a', 79), "bbb"}},
    // The 80 columns before it fill the row, so a blank in column 81 is a break too.
    {"a blank in column 81 is a break", repeat('a', 80) + " b", {repeat('a', 80), "b"}},
    {"blanks around the break all go", repeat('a', 78) + "   bbbbb", {repeat('a', 78), "bbbbb"}},
    {"a word longer than 80 is split at 80", repeat('x', 200), {repeat('x', 80), repeat('x', 80), repeat('x', 40)}},
    {"the first blank past column 81 is no break", repeat('a', 81) + " b", {repeat('a', 80), "a b"}},
    {"a long line wraps more than once",
     repeat('a', 50) + " " + repeat('b', 50) + " " + repeat('c', 50) + " d",
     {repeat('a', 50), repeat('b', 50), repeat('c', 50) + " d"}},
    {"columns count after tab expansion", "\t\t\t\t\t\t\t\t\tabcdefg hi", {repeat(' ', 72) + "abcdefg", "hi"}},
    // An indentation of 80 columns or more cannot be shown: a blank row, then the text.
    {"indentation past the row", repeat(' ', 85) + "x", {" ", "     x"}},
    {"indentation past two rows", repeat(' ', 200) + "x", {" ", " ", repeat(' ', 40) + "x"}},
    {"a run of blanks longer than a row between words", "a" + repeat(' ', 300) + "b", {"a", "b"}},
    {"without wrapping, 80 columns are fine", repeat('a', 80), {repeat('a', 80)}, {}, {}, NO_WRAP},
    {"without wrapping, each longer line is an error",
     "ok\n" + repeat('y', 81) + "\nok\n\t" + repeat('z', 73) + "\n", {"ok", "ok"}, {}, {2, 4}, NO_WRAP},
    // Form feeds
    {"a form feed starts the next page", "a\fb", join({{"a"}, blanks(23), {"b"}})},
    {"a form feed on its own line", "a\n\f\nb", join({{"a"}, blanks(23), {"b"}})},
    {"a form feed at the start of a line", "a\n\fb", join({{"a"}, blanks(23), {"b"}})},
    {"a form feed before a line end", "a\f\nb", join({{"a"}, blanks(23), {"b"}})},
    {"an empty line after the form feed's own line end stays", "a\f\n\nb", join({{"a"}, blanks(23), {" ", "b"}})},
    {"a form feed at a page boundary adds nothing", text(numbered(24)) + "\fx", join({numbered(24), {"x"}})},
    {"a form feed at the start adds nothing", "\fx", {"x"}},
    {"two form feeds make one page break", "a\f\fb", join({{"a"}, blanks(23), {"b"}})},
    {"a form feed at the end adds nothing", "a\n\f\n", {"a"}},
    {"a form feed on the second page", text(numbered(30)) + "\f\nx", join({numbered(30), blanks(18), {"x"}})},
    // Other bytes
    {"control bytes are kept as glyphs", "\x01\x07\x1B\x7F are kept", {"\x01\x07\x1B\x7F are kept"}},
    // UTF-8 and code page 437
    {"UTF-8 becomes code page 437", "\xE2\x98\xBA \xE2\x99\xA5 \xC3\xA9 \xE2\x95\x90 \xC3\x9F \xC2\xB5 \xC2\xA0|",
     {"\x01 \x03 \x82 \xCD \xE1 \xE6 \xFF|"}},
    {"box drawing from UTF-8", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\xE2\x94\x82x\xE2\x94\x82",
     {"\xC9\xCD\xBB", "\xB3x\xB3"}},
    {"a character without a code page 437 form becomes ? with a warning",
     "a\xE4\xB8\xAD" "b\nx\n\t\xD0\x96", {"a?b", "x", "        ?"}, {{1, 2}, {3, 2}}},
    {"a character is named once, where it first stands", "\xE4\xB8\xAD\n\xE4\xB8\xAD\xE4\xB8\xAD", {"?", "??"}, {{1, 1}}},
    {"not UTF-8 and no box drawing is Windows-1252", "caf\xE9\n\xC3\xA9 \xFF", {"caf\x82", "A(c) \x98"}},
    {"a leading byte-order mark is dropped", "\xEF\xBB\xBFhi\n", {"hi"}},
    {"a byte-order mark elsewhere is left out", "a\xEF\xBB\xBF", {"a"}},
    {"code page 437 keeps a byte-order mark's bytes", "\xEF\xBB\xBFhi", {"\xEF\xBB\xBFhi"}, {}, {}, CP437},
    {"code page 437 keeps UTF-8 bytes", "\xC3\xA9", {"\xC3\xA9"}, {}, {}, CP437},
    {"forced UTF-8 refuses invalid bytes", "ok\nab\xFF\n", {"ok", "ab\xFF"}, {}, {2}, UTF8},
    {"a UTF-8 sequence cut off by the line end is invalid", "\xC3\nx", {"\xC3", "x"}, {}, {1}, UTF8},
    {"an overlong UTF-8 form is invalid", "\xC0\xAF", {"\xC0\xAF"}, {}, {1, 1}, UTF8},
    // Limits
    {"an empty text has no lines", "", {}, {}, {0}},
    {"a text that starts with Ctrl-Z has no lines", "\x1A" "abc", {}, {}, {0}},
    {"a lone form feed makes no lines", "\f", {}, {}, {0}},
    {"32744 lines fit", repeat('\n', 32744), blanks(32744)},
};

TEST(TextRules, Table) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.name) + ": \"" + shown(c.input) + "\"");
        builder::TextResult result = builder::convertText(c.input, c.options);
        if (c.errors.empty()) {
            EXPECT_EQ(result.lines(), c.lines);
        }
        Positions warnings;
        for (const auto& warning : result.warnings) warnings.emplace_back(warning.line, warning.column);
        EXPECT_EQ(warnings, c.warnings);
        std::vector<unsigned> errors;
        for (const auto& error : result.errors) errors.push_back(error.line);
        EXPECT_EQ(errors, c.errors);
        for (const std::string& line : result.lines()) EXPECT_TRUE(line.size() >= 1 && line.size() <= 80) << line;
    }
}

// The counterpart of the "32744 lines fit" row in CASES: the same kind of input, but past the
// limit.
TEST(TextRules, MoreThan32744LinesAreRefusedWhereTheLimitIsPassed) {
    builder::TextResult result = builder::convertText(repeat('\n', 40000), {});
    // An ASSERT because the next line indexes the first error. It also demands a single report for
    // the whole text, not one for each of the 7256 lines beyond the limit.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].line, 32745u);
    // A form feed's blank lines count too: 32740 lines are padded to 32760.
    result = builder::convertText(repeat('\n', 32740) + "\fx", {});
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].line, 32741u);
}

// What code page 437 shows for each kind of character it lacks, the same in every locale:
// the character alone on a line (between two x, so that nothing is a trailing blank).
TEST(TextRules, CodePage437FormOfEachCharacter) {
    struct Form {
        const char* name;
        std::string utf8;
        std::string cp437;
    };
    const Form forms[] = {
        {"e acute", "\xC3\xA9", "\x82"},
        {"e and a combining acute compose", "e\xCC\x81", "\x82"},
        {"A and a combining ring compose", "A\xCC\x8A", "\x8F"},
        {"u, combining diaeresis and macron keep the diaeresis", "u\xCC\x88\xCC\x84", "\x81"},
        {"u with diaeresis and macron, precomposed", "\xC7\x96", "\x81"},
        {"a with circumflex and acute keeps the circumflex", "\xE1\xBA\xA5", "\x83"},
        {"marks in either order compose alike", "a\xCC\xA3\xCC\x82", "\x83"},
        {"a mark that no letter of the code page carries goes", "q\xCC\x83", "q"},
        {"the ohm sign is its NFC, omega", "\xE2\x84\xA6", "\xEA"},
        {"the angstrom sign is its NFC, A with ring", "\xE2\x84\xAB", "\x8F"},
        {"em dash", "\xE2\x80\x94", "--"},
        {"en dash", "\xE2\x80\x93", "-"},
        {"minus sign", "\xE2\x88\x92", "-"},
        {"non-breaking hyphen", "\xE2\x80\x91", "-"},
        {"left and right single quotes", "\xE2\x80\x98q\xE2\x80\x99", "'q'"},
        {"left and right double quotes", "\xE2\x80\x9Cq\xE2\x80\x9D", "\"q\""},
        {"low quotes", "\xE2\x80\x9Eq\xE2\x80\x9A", "\"q'"},
        {"primes", "\xE2\x80\xB2\xE2\x80\xB3", "'\""},
        {"guillemets are the code page's own", "\xC2\xABq\xC2\xBB", "\xAEq\xAF"},
        {"single guillemets", "\xE2\x80\xB9q\xE2\x80\xBA", "<q>"},
        {"ellipsis", "\xE2\x80\xA6", "..."},
        {"copyright, registered, trade mark", "\xC2\xA9\xC2\xAE\xE2\x84\xA2", "(c)(R)TM"},
        {"euro", "\xE2\x82\xAC", "EUR"},
        {"bullet is F9h, not the bell", "\xE2\x80\xA2", "\xF9"},
        {"an arrow is never the Ctrl-Z that ends a DOS text", "\xE2\x86\x92", "->"},
        {"a glyph on a control byte that acts has no form", "\xE2\x99\xAA", "?"},
        {"the code page's no-break space", "\xC2\xA0", "\xFF"},
        {"narrow no-break space", "\xE2\x80\xAF", "\xFF"},
        {"thin and em spaces", "\xE2\x80\x89\xE2\x80\x83", "  "},
        {"soft hyphen goes", "a\xC2\xAD" "b", "ab"},
        {"zero-width space and joiner go", "a\xE2\x80\x8B\xE2\x80\x8D" "b", "ab"},
        {"a variation selector goes", "\xE2\x98\xBA\xEF\xB8\x8F", "\x01"},
        {"L with stroke", "\xC5\x81", "L"},
        {"o with double acute", "\xC5\x91", "o"},
        {"s, z and c with caron", "\xC5\xA1\xC5\xBE\xC4\x8D", "szc"},
        {"o with stroke", "\xC3\xB8", "o"},
        {"oe ligature", "\xC5\x93\xC5\x92", "oeOE"},
        {"fi ligature", "\xEF\xAC\x81", "fi"},
        {"sharp s", "\xC3\x9F", "\xE1"},
        {"thorn and eth", "\xC3\xBE\xC3\xB0", "thd"},
        {"fractions", "\xC2\xBD\xC2\xBE", "\xAB" "3/4"},
        {"superscript three", "\xC2\xB3", "3"},
        {"fullwidth letter", "\xEF\xBC\xA1", "A"},
        {"not equal is not its base", "\xE2\x89\xA0", "!="},
        {"CJK has no form", "\xE4\xB8\xAD", "?"},
        {"an emoji has no form", "\xF0\x9F\x98\x80", "?"},
        {"Cyrillic has no form", "\xD0\x96", "?"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(std::string(form.name) + ": \"" + shown(form.utf8) + "\"");
        builder::TextResult result = builder::convertText("x" + form.utf8 + "x", cp437);
        EXPECT_EQ(result.lines(), Lines{"x" + form.cp437 + "x"});
        EXPECT_EQ(result.warnings.size(), form.cp437 == "?" ? 1u : 0u);
        EXPECT_EQ(result.readAs, Encoding::Utf8);
    }
}

TextOptions inCodePage(uint16_t number) {
    TextOptions options;
    options.codePage = number;
    return options;
}

// A character another code page lacks: a letter of it with fewer marks, or its base
// letter, or code page 437's fallback in that code page's bytes, or '?'.
TEST(TextRules, EachCodePageHasFallbacksOfItsOwn) {
    struct Form {
        uint16_t codePage;
        const char* utf8;
        std::string bytes;
        bool warned;  // a '?' is summed up as a warning; a fallback is not
    };
    const Form forms[] = {
        {850, "\xC3\x80", "\xB7", false},             // A with grave is its own byte
        {850, "\xC5\x91", "o", false},                 // o with double acute: its base letter
        {850, "\xE1\xBA\xA5", "\x83", false},         // a with circumflex and acute: its first mark kept
        {850, "\xE2\x80\x94", "--", false},            // em dash, as in code page 437
        {852, "\xC5\x81\xC3\xB3" "d\xC5\xBA", "\x9D\xA2" "d\xAB", false},
        {852, "\xC3\xB1", "n", false},                 // 852 has no n with tilde
        {857, "\xC4\x9F\xC4\xB1", "\xA7\x8D", false},
        {866, "\xC3\xA9", "e", false},                 // 866 has no accented Latin letter
        {866, "\xC3\x9F", "?", true},                  // nor a sharp s, which has no base letter
        {866, "\xD1\x91\xD0\x81", "\xF1\xF0", false},
        {737, "\xCE\xAC", "\xE1", false},              // alpha with tonos
        {737, "\xE1\xBC\x80", "\x98", false},         // alpha with psili: alpha
        {737, "\xD0\x96", "?", true},
        {865, "\xC3\xB8\xC3\x98", "\x9B\x9D", false},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(std::to_string(form.codePage) + ": \"" + shown(form.utf8) + "\"");
        builder::TextResult result = builder::convertText("x" + std::string(form.utf8) + "x", inCodePage(form.codePage));
        EXPECT_EQ(result.lines(), Lines{"x" + form.bytes + "x"});
        EXPECT_EQ(result.codePage, form.codePage);
        EXPECT_EQ(result.warnings.size(), form.warned ? 1u : 0u);
        if (form.warned) {
            EXPECT_NE(result.warnings[0].message.find("has no code page " + std::to_string(form.codePage) + " form: written as ?"),
                      std::string::npos);
        }
    }
}

// The mixed single and double corners that 850, 852 and 857 lack become the single or
// double corner of their vertical stroke's weight, each said once; 866 and 737 keep them.
TEST(TextRules, BoxDrawingACodePageLacksTakesItsNearestForm) {
    const std::string box = "\xE2\x95\x92\xE2\x95\x90\xE2\x95\x95 \xE2\x95\x93\xE2\x94\x80\xE2\x95\x96";  // ╒═╕ ╓─╖
    for (uint16_t number : {uint16_t{850}, uint16_t{852}, uint16_t{857}}) {
        SCOPED_TRACE(number);
        builder::TextResult result = builder::convertText(box, inCodePage(number));
        // ┌═┐ ╔─╗ in code page 850's bytes, which 852 and 857 share for box drawing.
        EXPECT_EQ(result.lines(), Lines{"\xDA\xCD\xBF \xC9\xC4\xBB"});
        ASSERT_EQ(result.warnings.size(), 4u);
        EXPECT_EQ(result.warnings[0].message, "U+2552 \xE2\x95\x92 is not in code page " + std::to_string(number) +
                                                  ": written as \"\xE2\x94\x8C\", the nearest box drawing it has");
        EXPECT_EQ(result.warnings[3].column, 7u);
        TextOptions strict = inCodePage(number);
        strict.strict = true;
        EXPECT_EQ(builder::convertText(box, strict).errors.size(), 4u);
    }
    for (uint16_t number : {uint16_t{437}, uint16_t{866}, uint16_t{737}, uint16_t{860}}) {
        builder::TextResult result = builder::convertText(box, inCodePage(number));
        EXPECT_EQ(result.lines(), Lines{"\xD5\xCD\xB8 \xD6\xC4\xB7"}) << number;
        EXPECT_TRUE(result.warnings.empty()) << number;
    }
}

// auto takes another code page only when it loses at least 3 characters fewer, and at least
// 1 in 200 of the text's letters: three of 852's letters in 600 letters, not in 601.
TEST(TextRules, AutoTakesAnotherCodePageByAStatedRule) {
    const std::string polish = "\xC5\x81\xC5\xBA\xC5\x82";  // Ł ź ł: letters 437 lacks
    struct Choice {
        const char* name;
        std::string text;
        uint16_t codePage;
    };
    const Choice cases[] = {
        {"three in 600 letters", polish + " " + repeat('a', 597), 852},
        {"three in 601 letters", polish + " " + repeat('a', 598), 437},
        {"two are too few", "\xC5\x81\xC5\xBA", 437},
        // Digits, blanks and punctuation are no letters.
        {"three in 600 letters and more else", polish + " " + repeat('a', 597) + repeat('1', 400) + repeat('.', 50), 852},
        // 850 and 860 both hold these: the first in the order wins.
        {"a tie goes to 850", "n\xC3\xA3o s\xC3\xA3o a\xC3\xA7\xC3\xB5" "es", 850},
        {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 866},
        {"Greek", "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1", 737},
        {"Turkish", "\xC4\xB1\xC4\x9F\xC5\x9F\xC4\xB0" "a", 857},
        // Composed first: e and a combining acute are one character 437 has.
        {"decomposed letters 437 holds", "e\xCC\x81" "e\xCC\x81" "e\xCC\x81", 437},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.name);
        builder::TextResult result = builder::convertText(c.text, {});
        EXPECT_EQ(result.codePage, c.codePage);
        EXPECT_EQ(result.notes.size(), c.codePage == 437 ? 0u : 1u);
        EXPECT_TRUE(result.warnings.empty());
    }
    // Bytes read as code page 437 are code page 437's, whatever their letters.
    TextOptions raw437;
    raw437.encoding = Encoding::Cp437;
    builder::TextResult raw = builder::convertText("\xC9\xCD\xBB \x9C", raw437);
    EXPECT_EQ(raw.codePage, 437);
    // Given another code page, they are written in it as the characters they are.
    TextOptions cp437Into866 = inCodePage(866);
    cp437Into866.encoding = Encoding::Cp437;
    builder::TextResult into = builder::convertText("\x82t\x82", cp437Into866);
    EXPECT_EQ(into.lines(), Lines{"ete"});
}

// A line wraps by the bytes it has after its fallbacks, not by the characters it had.
TEST(TextRules, WrappingComesAfterTheFallbacks) {
    std::string dashes = repeat('a', 78) + " \xE2\x80\x94 b";   // 82 characters, 83 bytes
    EXPECT_EQ(builder::convertText(dashes, {}).lines(), (Lines{repeat('a', 78), "-- b"}));
    std::string dots;
    for (int i = 0; i < 30; ++i) dots += "\xE2\x80\xA6";          // 30 characters, 90 bytes
    EXPECT_EQ(builder::convertText(dots, {}).lines(), (Lines{repeat('.', 80), repeat('.', 10)}));
    EXPECT_TRUE(builder::convertText(dots, NO_WRAP).errors.size() == 1);
}

// Many characters without a form: one line each, with its count and first place, at most
// ten lines in all; the fallbacks say nothing, except with --strict, which makes errors of
// both.
TEST(TextRules, ASummaryInsteadOfAFlood) {
    std::string manual;
    for (int line = 0; line < 600; ++line) {
        manual += "Step " + std::to_string(line) + " \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\xA6 \xC2\xA9 e\xCC\x81";
        // Twelve CJK characters, U+4E00 to U+4E0B, each on every twelfth line.
        char32_t han = 0x4E00 + static_cast<char32_t>(line % 12);
        manual += " \xE4";
        manual += static_cast<char>(0xB8);
        manual += static_cast<char>(0x80 + (han - 0x4E00));
        manual += "\n";
    }
    builder::TextResult result = builder::convertText(manual, cp437);
    ASSERT_EQ(result.errors.size(), 0u);
    ASSERT_EQ(result.warnings.size(), 10u);
    // The CJK character is the 26th character of its line: e and its mark are two.
    EXPECT_EQ(result.warnings[0].line, 1u);
    EXPECT_EQ(result.warnings[0].column, 26u);
    EXPECT_EQ(result.warnings[0].message, "U+4E00 \xE4\xB8\x80 has no code page 437 form: written as ? (50 times, first here)");
    EXPECT_EQ(result.warnings[8].line, 9u);
    EXPECT_EQ(result.warnings[9].line, 0u);
    EXPECT_EQ(result.warnings[9].message, "3 more characters without a code page 437 form, written as ? (150 times)");
    EXPECT_EQ(result.lines()[0], "Step 0 -- \"quoted\" ... (c) \x82 ?");

    TextOptions strict;
    strict.strict = true;
    result = builder::convertText("a \xE2\x80\x94 b \xE2\x80\x94\ne\xCC\x81 \xE4\xB8\x80\n", strict);
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0].message, "U+2014 \xE2\x80\x94 is not in code page 437: written as \"--\" without --strict "
                                        "(2 times, first here)");
    EXPECT_EQ(result.errors[1].line, 2u);
    EXPECT_EQ(result.errors[1].column, 4u);
    EXPECT_EQ(result.warnings.size(), 0u);
    // A composed letter that code page 437 has is no error.
    EXPECT_EQ(builder::convertText("e\xCC\x81", strict).errors.size(), 0u);
    // Stray bytes in UTF-8, and bytes that --encoding utf-8 refuses, are summed up too:
    // five places, then how many more.
    result = builder::convertText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 " + repeat('\xE9', 6), {});
    ASSERT_EQ(result.warnings.size(), 6u);
    EXPECT_EQ(result.warnings[4].column, 13u);
    EXPECT_EQ(result.warnings[5].message, "1 more place with a byte that is not UTF-8, read as Windows-1252");
    result = builder::convertText(repeat('\xFF', 300), UTF8);
    ASSERT_EQ(result.errors.size(), 6u);
    EXPECT_EQ(result.errors[5].message, "295 more places where the text is not what --encoding says");
}

// Each encoding's reading of the same few characters.
TEST(TextRules, Encodings) {
    struct Reading {
        const char* name;
        std::string input;
        TextOptions options;
        Lines lines;
        size_t errors = 0;
    };
    const std::string le = "\xFF\xFE", be = "\xFE\xFF";
    auto utf16le = [&](std::u16string text) {
        std::string bytes = le;
        for (char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        return bytes;
    };
    const Reading readings[] = {
        {"Windows-1252 letters and punctuation", "caf\xE9 \x93q\x94 \x96 \x80 \x85", CP1252, {"caf\x82 \"q\" - EUR ..."}},
        {"Windows-1252's undefined bytes have no form", "\x81", CP1252, {"?"}},
        {"ISO-8859-1 has controls where Windows-1252 has punctuation", "caf\xE9 \x93q", LATIN1, {"caf\x82 ?q"}},
        {"ISO-8859-1 letters", "\xC5ngstr\xF6m \xD8", LATIN1, {"\x8Fngstr\x94m O"}},
        {"code page 437 keeps every byte", "\xC9\xCD\xBB \x82\xE1\xFF\x01", CP437, {"\xC9\xCD\xBB \x82\xE1\xFF\x01"}},
        {"UTF-16 little-endian", utf16le(u"caf\u00E9\r\nx\u2014"), UTF16, {"caf\x82", "x--"}},
        {"UTF-16 big-endian", be + std::string("\0c\0a\0f\0\xE9\0\n\0x", 12), UTF16, {"caf\x82", "x"}},
        {"UTF-16 by its mark under auto", utf16le(u"caf\u00E9"), {}, {"caf\x82"}},
        // U+011A is 1A 01: a Ctrl-Z byte that is half of a character ends nothing.
        {"UTF-16 with a 1Ah byte in a character", utf16le(u"\u011Ax"), UTF16, {"Ex"}},
        {"UTF-16 Ctrl-Z ends the text", utf16le(u"a\u001Ab"), UTF16, {"a"}},
        {"UTF-16 surrogate pair", utf16le(u"a\U0001F600b"), UTF16, {"a?b"}},
        {"UTF-16 unpaired surrogate", utf16le(u"a\xD800" "b"), UTF16, {}, 1},
        {"UTF-16 with an odd byte at the end", utf16le(u"ab") + "c", UTF16, {}, 1},
        {"UTF-16 needs its byte-order mark", std::string("a\0b\0", 4), UTF16, {}, 1},
        {"UTF-16LE without a mark", std::string("a\0\xE9\0", 4), UTF16LE, {"a\x82"}},
        {"UTF-16BE without a mark", std::string("\0a\0\xE9", 4), UTF16BE, {"a\x82"}},
        {"a mark decides over the name's byte order", be + std::string("\0a\0\xE9", 4), UTF16LE, {"a\x82"}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "caf\xC3\xA9", UTF8, {"caf\x82"}},
    };
    for (const Reading& r : readings) {
        SCOPED_TRACE(std::string(r.name) + ": \"" + shown(r.input) + "\"");
        builder::TextResult result = builder::convertText(r.input, r.options);
        EXPECT_EQ(result.errors.size(), r.errors);
        if (r.errors == 0) {
            EXPECT_EQ(result.lines(), r.lines);
        }
    }
}

// --encoding auto: what it reads a text as, and the note that says so (its line; 0 for
// the text as a whole; none when the text had no choice).
TEST(TextRules, AutoChoosesByAStatedRule) {
    struct Choice {
        const char* name;
        std::string input;
        Encoding readAs;
        std::vector<unsigned> notes;  // the line each note names
        Lines lines = {};             // checked when given
        Positions warnings = {};
    };
    const Choice choices[] = {
        {"ASCII", "plain", Encoding::Utf8, {}},
        {"valid UTF-8", "caf\xC3\xA9", Encoding::Utf8, {}, {"caf\x82"}},
        {"only the text before Ctrl-Z counts", "\xC3\xA9\x1A\xFF", Encoding::Utf8, {}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF\xE9", Encoding::Utf8, {}, {"\x82"}, {{1, 1}}},
        // One Latin-1 e acute pasted into UTF-8 text: read as UTF-8, the stray byte named.
        {"UTF-8 but for a stray byte", "d\xC3\xA9j\xC3\xA0 caf\xE9", Encoding::Utf8, {}, {"d\x82j\x85 caf\x82"}, {{1, 9}}},
        {"more stray bytes than UTF-8 characters", "\xC3\xA9 \xE9\xE8", Encoding::Cp1252, {0}, {"A(c) \x82\x8A"}},
        {"Windows-1252 letters and quotes", "caf\xE9 \x93q\x94", Encoding::Cp1252, {0}, {"caf\x82 \"q\""}},
        {"code page 437 box drawing", "x\n\xC9\xCD\xCD\xBB\n\xBA  \xBA\n\xC8\xCD\xCD\xBC", Encoding::Cp437, {2},
         {"x", "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"}},
        {"code page 437 blocks", "\xB0\xB1\xB2\xDB", Encoding::Cp437, {1}},
        {"a byte Windows-1252 leaves undefined", "f\x81r", Encoding::Cp437, {1}, {"f\x81r"}},
        // Two capitals of Windows-1252 in a row are a word, not box drawing.
        {"two bytes of B0h-DFh", "INFORMA\xC7\xC3O", Encoding::Cp1252, {0}, {"INFORMA\x80" "AO"}},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(std::string(c.name) + ": \"" + shown(c.input) + "\"");
        builder::TextResult result = builder::convertText(c.input, {});
        EXPECT_EQ(result.readAs, c.readAs);
        std::vector<unsigned> notes;
        for (const auto& note : result.notes) notes.push_back(note.line);
        EXPECT_EQ(notes, c.notes);
        if (!c.lines.empty()) {
            EXPECT_EQ(result.lines(), c.lines);
        }
        Positions warnings;
        for (const auto& warning : result.warnings) warnings.emplace_back(warning.line, warning.column);
        EXPECT_EQ(warnings, c.warnings);
    }
    builder::TextResult chosen = builder::convertText("\xC9\xCD\xBB", {});
    ASSERT_EQ(chosen.notes.size(), 1u);
    EXPECT_EQ(chosen.notes[0].message,
              "read as code page 437, not UTF-8: box drawing of code page 437 here; --encoding cp1252 reads it as Windows-1252");
    EXPECT_NE(builder::convertText("\xE9", {}).notes.at(0).message.find("--encoding cp437"), std::string::npos);
}

// Bytes that are no text are refused, whatever the encoding.
TEST(TextRules, WhatIsNotTextIsRefused) {
    struct Input {
        const char* name;
        std::string bytes;
        bool refused;
    };
    std::string elf("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20);
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    const Input inputs[] = {
        {"the start of an executable", elf, true},
        {"a PNG: its Ctrl-Z comes early, its NULs after", png, true},
        {"a NUL in the middle of text", std::string("text\0text", 9), true},
        {"mostly control bytes", "\x01\x02\x03\x04\x05\x06 ab", true},
        {"UTF-16 without its mark", std::string("t\0e\0x\0t\0", 8), true},
        {"a DOS text padded with Ctrl-Z and NULs", std::string("text\r\n\x1A\x1A\0\0", 10), false},
        {"a few control glyphs in text", "\x01 smile \x03 heart", false},
        {"UTF-16 text holds NUL bytes", std::string("\xFF\xFEt\0e\0", 6), false},
        {"UTF-16 with a NUL character", std::string("\xFF\xFEt\0\0\0", 6), true},
    };
    for (const Encoding encoding : {Encoding::Auto, Encoding::Cp437}) {
        for (const Input& input : inputs) {
            SCOPED_TRACE(std::string(input.name) + ": \"" + shown(input.bytes) + "\"");
            if (encoding == Encoding::Cp437 && input.bytes.starts_with("\xFF\xFE")) continue;
            builder::TextResult result = builder::convertText(input.bytes, {encoding, true});
            bool refused = !result.errors.empty() && result.errors[0].message.starts_with("this does not look like text");
            EXPECT_EQ(refused, input.refused);
            if (refused) {
                EXPECT_TRUE(result.lines().empty());
            }
        }
    }
    EXPECT_NE(builder::convertText(std::string("t\0e\0x\0t\0", 8), {}).errors.at(0).message.find("byte-order mark"),
              std::string::npos);
}

// A NUL or a control byte is found wherever it stands, among plain and accented letters
// alike (the check reads a text many bytes at a time where none of them is a control).
TEST(TextRules, EveryNulAndControlByteIsFoundWhereverItStands) {
    const std::string plain = "abc d\xC3\xA9" "f ghij klmn opq rstuvw xyz ABC";
    for (size_t at = 0; at < plain.size(); ++at) {
        std::string text = plain;
        text[at] = '\0';
        SCOPED_TRACE("a NUL at offset " + std::to_string(at));
        builder::TextResult result = builder::convertText(text, {});
        ASSERT_FALSE(result.errors.empty());
        EXPECT_NE(result.errors[0].message.find("(the first at offset " + std::to_string(at) + ")"), std::string::npos)
            << result.errors[0].message;
    }
    // More than half control bytes is no text; half is. The controls stand one in each of
    // the first places of the words the check reads, then in every other place.
    for (const char control : {'\x01', '\x1F', '\x7F'}) {
        for (size_t controls : {20u, 21u}) {
            std::string text(40, 'x');
            for (size_t i = 0, placed = 0; placed < controls; i += 8) {
                if (i >= text.size()) i = i % 8 + 1;
                text[i] = control, ++placed;
            }
            SCOPED_TRACE(std::to_string(controls) + " of 40 bytes " + shown(std::string(1, control)));
            builder::TextResult result = builder::convertText(text, {Encoding::Cp437, true});
            bool refused = !result.errors.empty() && result.errors[0].message.starts_with("this does not look like text");
            EXPECT_EQ(refused, controls > 20);
        }
    }
}

// The generated NFC against Unicode's own test file: for every line c1;c2;c3;c4;c5,
// c2 = NFC(c1) = NFC(c2) = NFC(c3) and c4 = NFC(c4) = NFC(c5).
TEST(TextRules, NfcPassesUnicodesNormalizationTest) {
    std::ifstream in(PAGEPAK_NORMALIZATION_TEST);
    // Stops at once when the file cannot be opened; otherwise the loop would read no lines and
    // find no failures.
    ASSERT_TRUE(in) << PAGEPAK_NORMALIZATION_TEST;
    // Turns one field of hex code points parted by blanks into a string: "0043 0327" becomes the
    // two characters C and combining cedilla.
    auto field = [](const std::string& text) {
        std::u32string out;
        std::istringstream codes(text);
        for (std::string code; codes >> code;) out += static_cast<char32_t>(std::stoul(code, nullptr, 16));
        return out;
    };
    size_t checked = 0, failed = 0;
    std::set<uint8_t> intoCp437;  // code page 437 letters that a decomposed line composes into
    for (std::string line; std::getline(in, line);) {
        // Skips empty lines, comments and the @Part headings, none of which hold the five fields.
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        std::vector<std::u32string> c;
        std::istringstream fields(line);
        // The size is tested before the next field is read, so the loop ends after five fields and
        // the comment that closes the line never reaches the hex conversion.
        for (std::string f; c.size() < 5 && std::getline(fields, f, ';');) c.push_back(field(f));
        ASSERT_EQ(c.size(), 5u) << line;
        // The vector counts from 0, so c[1] is the c2 of the rule above. Putting c[1] and c[3]
        // through toNfc as well proves that text already in NFC is left as it is.
        bool ok = builder::toNfc(c[0]) == c[1] && builder::toNfc(c[1]) == c[1] && builder::toNfc(c[2]) == c[1] &&
                  builder::toNfc(c[3]) == c[3] && builder::toNfc(c[4]) == c[3];
        // All failures are counted, but just the first ten lines are printed, so a broken table
        // does not bury the log.
        if (!ok && ++failed <= 10) ADD_FAILURE() << line;
        ++checked;
        // Picks lines whose NFC is one character and whose decomposed form differs from it: 00C7
        // against 0043 0327 adds 80h. A set, because several lines may compose into the same
        // letter. Bytes below 80h are left out, so the count covers the upper half of the code
        // page.
        if (c[1].size() == 1 && c[2] != c[1])
            if (auto byte = cp437::fromUnicode(c[1][0]); byte && *byte >= 0x80) intoCp437.insert(*byte);
    }
    EXPECT_EQ(failed, 0u);
    // A lower bound, so that a cut-off or nearly empty file cannot pass by having nothing to fail.
    EXPECT_GT(checked, 19000u);
    // Among them all 31 letters of code page 437 that have a decomposition, from 80h (C
    // with cedilla) to A5h (N with tilde).
    EXPECT_EQ(intoCp437.size(), 31u);
}

}  // namespace
