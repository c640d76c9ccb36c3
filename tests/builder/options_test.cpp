// The builder's command line: spellings of the options, and what is a usage error.
#include "options.h"

#include <gtest/gtest.h>

namespace {

using builder::parseCommandLine;

TEST(Options, SpellingsOfTheOptions) {
    auto parsed = parseCommandLine({"-o", "out", "--target=native", "-a4e", "--export-name", "x.doc",
                                    "--encoding", "cp437", "--no-wrap", "in.txt"});
    ASSERT_EQ(parsed.usageError, "");
    EXPECT_EQ(parsed.options.output, "out");
    EXPECT_EQ(parsed.options.target, builder::Target::Native);
    EXPECT_EQ(parsed.options.attribute, 0x4E);
    EXPECT_EQ(parsed.options.exportName, "X.DOC");
    EXPECT_EQ(parsed.options.text.encoding, builder::Encoding::Cp437);
    EXPECT_FALSE(parsed.options.text.wrap);
    EXPECT_EQ(parsed.options.input, "in.txt");

    parsed = parseCommandLine({"--output=o", "-t", "dos", "--", "-in.txt"});
    ASSERT_EQ(parsed.usageError, "");
    EXPECT_EQ(parsed.options.output, "o");
    EXPECT_EQ(parsed.options.target, builder::Target::Dos);
    EXPECT_EQ(parsed.options.input, "-in.txt");

    EXPECT_EQ(parseCommandLine({"-tweb", "in.txt"}).options.target, builder::Target::Web);
    EXPECT_FALSE(parseCommandLine({"in.txt"}).options.text.strict);
    EXPECT_TRUE(parseCommandLine({"--strict", "in.txt"}).options.text.strict);
}

TEST(Options, EveryEncodingByName) {
    const std::pair<const char*, builder::Encoding> names[] = {
        {"auto", builder::Encoding::Auto},     {"utf-8", builder::Encoding::Utf8},    {"cp437", builder::Encoding::Cp437},
        {"cp1252", builder::Encoding::Cp1252}, {"latin1", builder::Encoding::Latin1}, {"utf-16", builder::Encoding::Utf16},
    };
    for (auto [name, encoding] : names) {
        auto parsed = parseCommandLine({"--encoding", name, "in.txt"});
        EXPECT_EQ(parsed.usageError, "") << name;
        EXPECT_EQ(parsed.options.text.encoding, encoding) << name;
    }
}

TEST(Options, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {},                                  // no INPUT
        {"a.txt", "b.txt"},                  // two of them
        {"--frobnicate", "a.txt"},
        {"-x", "a.txt"},
        {"-o"},                              // value missing
        {"--target", "amiga", "a.txt"},
        {"--encoding", "ebcdic", "a.txt"},
        {"--encoding", "UTF-8", "a.txt"},  // the names are lower case
        {"--strict=yes", "a.txt"},
        {"--no-wrap=yes", "a.txt"},
        {"-hx"},
        {"--info", "exe", "a.txt"},
        // Values the builder cannot use are usage errors too.
        {"-a", "1G", "a.txt"},
        {"-e", "a/b.txt", "a.txt"},
        {"-e", "CON", "a.txt"},
        {"--export-name=lpt1.doc", "a.txt"},
        {"-t", "dos", "-o", "out/nul.exe", "a.txt"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& argument : arguments) shown += " " + argument;
        EXPECT_NE(parseCommandLine(arguments).usageError, "") << "pagepak" << shown;
    }
}

TEST(Options, AttributeIsTwoHexDigits) {
    EXPECT_EQ(builder::parseAttribute("1F"), 0x1F);
    EXPECT_EQ(builder::parseAttribute("a0"), 0xA0);
    for (const char* bad : {"", "F", "1G", "123", " 1F", "0x1F"}) EXPECT_EQ(builder::parseAttribute(bad), std::nullopt) << bad;
}

}  // namespace
