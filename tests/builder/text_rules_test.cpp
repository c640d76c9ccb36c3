// The text rules as one table: input text and options to the document's lines.
#include "text_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/escaped_bytes.h"

namespace {

using builder::Encoding;
using builder::TextOptions;

using Lines = std::vector<std::string>;
using Positions = std::vector<std::pair<unsigned, unsigned>>;  // line, column

struct Case {
    const char* name;
    std::string input;
    Lines lines;                    // expected document lines (empty when refused)
    Positions warnings = {};        // where a character became '?'
    std::vector<unsigned> errors = {};  // lines the errors name (0: the text as a whole)
    TextOptions options = {};
};

std::string repeat(char c, size_t count) { return std::string(count, c); }

Lines blanks(size_t count) { return Lines(count, " "); }

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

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
    std::string out = testing_support::escapedBytes(bytes);
    return out.size() > 200 ? out.substr(0, 200) + "..." : out;
}

constexpr TextOptions NO_WRAP = {Encoding::Auto, false};
constexpr TextOptions UTF8 = {Encoding::Utf8, true};
constexpr TextOptions CP437 = {Encoding::Cp437, true};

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
    {"control bytes are kept as glyphs", std::string("\x01\x07\x1B\x7F a\0b", 8), {std::string("\x01\x07\x1B\x7F a\0b", 8)}},
    // UTF-8 and code page 437
    {"UTF-8 becomes code page 437", "\xE2\x98\xBA \xE2\x99\xA5 \xC3\xA9 \xE2\x95\x90 \xC3\x9F \xC2\xB5 \xC2\xA0|",
     {"\x01 \x03 \x82 \xCD \xE1 \xE6 \xFF|"}},
    {"box drawing from UTF-8", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\xE2\x94\x82x\xE2\x94\x82",
     {"\xC9\xCD\xBB", "\xB3x\xB3"}},
    {"a character without a code page 437 form becomes ? with a warning",
     "a\xE4\xB8\xAD" "b\nx\n\t\xE2\x82\xAC", {"a?b", "x", "        ?"}, {{1, 2}, {3, 2}}},
    {"invalid UTF-8 is read as code page 437", "caf\xE9\n\xC3\xA9 \xFF", {"caf\xE9", "\xC3\xA9 \xFF"}},
    {"a leading byte-order mark is dropped", "\xEF\xBB\xBFhi\n", {"hi"}},
    {"a byte-order mark elsewhere has no code page 437 form", "a\xEF\xBB\xBF", {"a?"}, {{1, 2}}},
    {"code page 437 keeps a byte-order mark's bytes", "\xEF\xBB\xBFhi", {"\xEF\xBB\xBFhi"}, {}, {}, CP437},
    {"code page 437 keeps UTF-8 bytes", "\xC3\xA9", {"\xC3\xA9"}, {}, {}, CP437},
    {"forced UTF-8 refuses invalid bytes", "ok\nab\xFF\n", {"ok", "ab\xFF"}, {}, {2}, UTF8},
    {"a UTF-8 sequence cut off by the line end is invalid", "\xC3\nx", {"\xC3", "x"}},
    {"an overlong UTF-8 form is invalid", "\xC0\xAF", {"\xC0\xAF"}},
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
            EXPECT_EQ(result.lines, c.lines);
        }
        Positions warnings;
        for (const auto& warning : result.warnings) warnings.emplace_back(warning.line, warning.column);
        EXPECT_EQ(warnings, c.warnings);
        std::vector<unsigned> errors;
        for (const auto& error : result.errors) errors.push_back(error.line);
        EXPECT_EQ(errors, c.errors);
        for (const std::string& line : result.lines) EXPECT_TRUE(line.size() >= 1 && line.size() <= 80) << line;
    }
}

TEST(TextRules, MoreThan32744LinesAreRefusedWhereTheLimitIsPassed) {
    builder::TextResult result = builder::convertText(repeat('\n', 40000), {});
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].line, 32745u);
    // A form feed's blank lines count too: 32740 lines are padded to 32760.
    result = builder::convertText(repeat('\n', 32740) + "\fx", {});
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].line, 32741u);
}

TEST(TextRules, AutoReadsValidUtf8AsUtf8) {
    EXPECT_TRUE(builder::convertText("plain ASCII", {}).readAsUtf8);
    EXPECT_TRUE(builder::convertText("\xC3\xA9", {}).readAsUtf8);
    EXPECT_FALSE(builder::convertText("\xE9", {}).readAsUtf8);
    // Only the text before Ctrl-Z counts.
    EXPECT_TRUE(builder::convertText("\xC3\xA9\x1A\xFF", {}).readAsUtf8);
}

}  // namespace
