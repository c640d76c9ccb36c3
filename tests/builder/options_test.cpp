// The builder's command line: spellings of the options, and what is a usage error.
#include "options.h"

#include <gtest/gtest.h>

namespace {

using builder::parseCommandLine;

// parseCommandLine takes the arguments without the program's name and answers through usageError,
// which is empty when the line is accepted. The ASSERT_EQ on it ends the test at once, so the
// options of a refused line are never compared.
TEST(Options, SpellingsOfTheOptions) {
    // One line mixes the ways a value can be given: as the next word (-o out), behind an equals
    // sign (--target=native) and joined to the short letter (-a4e). The attribute's digits are
    // lower case here, and 4e must come out as 0x4E.
    auto parsed = parseCommandLine({"-o", "out", "--target=native", "-a4e", "--export-name", "x.doc",
                                    "--encoding", "cp437", "--no-wrap", "in.txt"});
    ASSERT_EQ(parsed.usageError, "");
    EXPECT_EQ(parsed.options.output, "out");
    EXPECT_EQ(parsed.options.target, builder::Target::Native);
    EXPECT_EQ(parsed.options.attribute, 0x4E);
    // The export name is stored in capitals, so x.doc is expected back as X.DOC.
    EXPECT_EQ(parsed.options.exportName, "X.DOC");
    EXPECT_EQ(parsed.options.text.encoding, builder::Encoding::Cp437);
    EXPECT_FALSE(parsed.options.text.wrap);
    EXPECT_EQ(parsed.options.input, "in.txt");

    // After -- nothing is an option any more, so -in.txt, which would otherwise be read as a short
    // option, becomes the INPUT.
    parsed = parseCommandLine({"--output=o", "-t", "dos", "--", "-in.txt"});
    ASSERT_EQ(parsed.usageError, "");
    EXPECT_EQ(parsed.options.output, "o");
    EXPECT_EQ(parsed.options.target, builder::Target::Dos);
    EXPECT_EQ(parsed.options.input, "-in.txt");

    EXPECT_EQ(parseCommandLine({"-tweb", "in.txt"}).options.target, builder::Target::Web);

    // A lone - is a value and not an option, both as INPUT and behind -o. The two belong together
    // here: - as INPUT without -o is one of the usage errors below. The title's two UTF-8 bytes
    // for the accented letter must come through unchanged.
    parsed = parseCommandLine({"--title", "Caf\xC3\xA9 notes", "-o", "-", "-"});
    ASSERT_EQ(parsed.usageError, "");
    EXPECT_EQ(parsed.options.title, "Caf\xC3\xA9 notes");
    EXPECT_EQ(parsed.options.input, "-");
    EXPECT_EQ(parsed.options.output, "-");
    // A title that was not given is nullopt and not an empty string; an empty one given with
    // --title is a usage error. The language follows the same rule.
    EXPECT_EQ(parseCommandLine({"in.txt"}).options.title, std::nullopt);
    EXPECT_EQ(parseCommandLine({"--lang", "de-CH", "in.txt"}).options.language, "de-CH");
    EXPECT_EQ(parseCommandLine({"--lang=sv", "in.txt"}).options.language, "sv");
    EXPECT_EQ(parseCommandLine({"in.txt"}).options.language, std::nullopt);
    EXPECT_FALSE(parseCommandLine({"in.txt"}).options.text.strict);
    EXPECT_TRUE(parseCommandLine({"--strict", "in.txt"}).options.text.strict);
}

// Without --target the output's name says what it is; a --target that the name contradicts
// is a usage error that names the targets the name fits.
TEST(Options, TheOutputsNameChoosesTheTarget) {
    using builder::Target;
    struct Case {
        std::vector<std::string> arguments;  // INPUT in.txt follows
        // A row with a target must parse without an error. A row with nullopt must be refused, and
        // its target is then not looked at.
        std::optional<Target> target;        // nothing: a usage error
        std::vector<std::string> named;      // the words that error must hold
    };
    // Shared by the rows whose name ends in a plain .exe or .com, which fits two targets. The
    // error must offer both, even when --target asked for a third, such as native with x.exe.
    const std::vector<std::string> dosOrWindows = {"--target dos", "--target windows"};
    const Case cases[] = {
        {{}, Target::Native, {}},
        {{"-o", "guide"}, Target::Native, {}},
        {{"-o", "guide.txt"}, Target::Native, {}},
        {{"-o", "html/guide"}, Target::Native, {}},     // a folder's name says nothing
        {{"-o", "guide.xhtml"}, Target::Native, {}},
        {{"-o", "-"}, Target::Native, {}},
        {{"-o", "guide.html"}, Target::Web, {}},
        {{"-o", "out/GUIDE.HTM"}, Target::Web, {}},
        {{"-o", "Guide.Html"}, Target::Web, {}},
        {{"-o", "guide.win.exe"}, Target::Windows, {}},
        {{"-o", "GUIDE.WIN.EXE"}, Target::Windows, {}},
        {{"-o", "guide.exe"}, std::nullopt, dosOrWindows},
        {{"-o", "GUIDE.EXE"}, std::nullopt, dosOrWindows},
        {{"-o", "guide.Com"}, std::nullopt, dosOrWindows},
        {{"-t", "dos"}, Target::Dos, {}},
        {{"-t", "dos", "-o", "GUIDE.EXE"}, Target::Dos, {}},
        {{"-t", "dos", "-o", "GUIDE.COM"}, Target::Dos, {}},
        {{"-t", "windows", "-o", "guide.exe"}, Target::Windows, {}},
        {{"-t", "web", "-o", "guide"}, Target::Web, {}},
        {{"-t", "native", "-o", "guide.bin"}, Target::Native, {}},
        {{"-o", "x.html", "-t", "dos"}, std::nullopt, {"--target dos", "--target web"}},  // either order
        {{"-t", "windows", "-o", "x.htm"}, std::nullopt, {"--target windows", "--target web"}},
        {{"-t", "native", "-o", "x.exe"}, std::nullopt, dosOrWindows},
        {{"-t", "web", "-o", "x.COM"}, std::nullopt, dosOrWindows},
        {{"-t", "dos", "-o", "x.win.exe"}, std::nullopt, {"--target windows"}},
        {{"-t", "native", "-o", "x.win.exe"}, std::nullopt, {"--target windows"}},
    };
    for (const Case& c : cases) {
        // The table is const, so the row's arguments are copied before INPUT is added. INPUT goes
        // last, which leaves -o and -t next to their values; the row with no arguments becomes
        // just in.txt.
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("in.txt");
        std::string shown;
        for (const auto& argument : arguments) shown += " " + argument;
        // The trace adds the whole command line to each failure in this round of the loop, so the
        // checks below need not name the row themselves.
        SCOPED_TRACE("pagepak" + shown);
        builder::CommandLine parsed = parseCommandLine(arguments);
        if (c.target) {
            EXPECT_EQ(parsed.usageError, "");
            EXPECT_EQ(parsed.options.target, *c.target);
        }
        // This check runs for both kinds of row and is the one that catches a line accepted where
        // an error was due: usageError is empty exactly when the row has a target.
        EXPECT_EQ(parsed.usageError.empty(), c.target.has_value()) << parsed.usageError;
        // Each word is searched for separately, so the error's wording and the order of its
        // targets are free. For x.html with -t dos it must hold both --target dos and --target
        // web. Rows without words skip the loop.
        for (const std::string& word : c.named) EXPECT_NE(parsed.usageError.find(word), std::string::npos) << parsed.usageError;
    }
}

// The names as iconv and editors spell them: any case, hyphens or none, the usual aliases.
// Each builder's default is its own platform's reader: what is made when neither --target
// nor the output's name chooses; a name that does choose still wins.
TEST(Options, TheDefaultTargetIsTheBuildersOwn) {
    using builder::PathStyle;
    using builder::Target;
    struct Case {
        std::vector<std::string> arguments;
        Target defaultTarget;
        Target target;
    };
    // The rows fix the order of precedence. With Windows as the default, notes stays Windows,
    // notes.html turns to Web, and -t native gives Native.
    const Case cases[] = {
        {{"in.txt"}, Target::Native, Target::Native},
        {{"in.txt"}, Target::Windows, Target::Windows},
        {{"-o", "notes", "in.txt"}, Target::Windows, Target::Windows},
        {{"-o", "notes.html", "in.txt"}, Target::Windows, Target::Web},
        {{"-t", "native", "in.txt"}, Target::Windows, Target::Native},
        {{"in.txt"}, Target::Web, Target::Web},
    };
    for (const Case& c : cases) {
        builder::CommandLine parsed = parseCommandLine(c.arguments, PathStyle::Windows, c.defaultTarget);
        EXPECT_EQ(parsed.usageError, "");
        // The message takes the first argument as the row's label, so a new row needs at least one
        // argument.
        EXPECT_EQ(parsed.options.target, c.target) << builder::targetName(c.defaultTarget) << " " << c.arguments[0];
    }
    // --help says which one is this builder's.
    EXPECT_NE(builder::usageText("pagepak.exe", Target::Windows).find("-o) windows\n"), std::string::npos);
    // The line break in the searched text ties the default to the end of its line: native must be
    // the last word there, right behind the closing bracket.
    EXPECT_NE(builder::usageText("pagepak", Target::Native).find("-o) native\n"), std::string::npos);
    // And that pagepak.exe takes /? and -? too.
    EXPECT_NE(builder::usageText("pagepak.exe", Target::Windows, PathStyle::Windows).find("\n  -h, --help, /?, -?       show"),
              std::string::npos);
    // Here the text must be absent: with POSIX paths /? may not occur anywhere in the help, not
    // only on the line of -h.
    EXPECT_EQ(builder::usageText("pagepak", Target::Native, PathStyle::Posix).find("/?"), std::string::npos);
}

// With Windows paths /? and -? ask for the help, as of every Windows command; on Linux -?
// is an unknown option and /? a file's name.
TEST(Options, WindowsAsksForHelpWithASlashQuestionMark) {
    using builder::PathStyle;
    for (const char* asking : {"/?", "-?"}) {
        // The request is tried alone, after INPUT and after a complete option. Alone, it also
        // shows that asking for help lifts the need for an INPUT, since usageError must stay
        // empty.
        for (const std::vector<std::string>& arguments :
             std::vector<std::vector<std::string>>{{asking}, {"in.txt", asking}, {"-o", "x", asking}}) {
            builder::CommandLine parsed = parseCommandLine(arguments, PathStyle::Windows);
            EXPECT_EQ(parsed.usageError, "") << asking;
            EXPECT_TRUE(parsed.options.help) << asking;
        }
    }
    EXPECT_NE(parseCommandLine({"-?"}, PathStyle::Posix).usageError.find("unknown option '-?'"), std::string::npos);
    // Without Windows paths the slash has no special meaning, so /? is taken as INPUT like any
    // other word that does not begin with a hyphen.
    builder::CommandLine slash = parseCommandLine({"/?"}, PathStyle::Posix);
    EXPECT_FALSE(slash.options.help);
    EXPECT_EQ(slash.options.input, "/?");
}

TEST(Options, EveryEncodingByName) {
    using builder::Encoding;
    using builder::Utf16Order;
    struct Case {
        const char* name;
        Encoding encoding;
        // Rows that leave the order out expect MarkOnly. That covers plain utf-16 as well as the
        // encodings that have no byte order; only the names ending in LE or BE set another value.
        Utf16Order order = Utf16Order::MarkOnly;
    };
    const Case names[] = {
        {"auto", Encoding::Auto},          {"AUTO", Encoding::Auto},
        {"utf-8", Encoding::Utf8},         {"UTF-8", Encoding::Utf8},          {"utf8", Encoding::Utf8},
        {"cp437", Encoding::Cp437},        {"CP437", Encoding::Cp437},         {"IBM437", Encoding::Cp437},
        {"ibm-437", Encoding::Cp437},      {"437", Encoding::Cp437},
        {"cp1252", Encoding::Cp1252},      {"CP1252", Encoding::Cp1252},       {"windows-1252", Encoding::Cp1252},
        {"Windows1252", Encoding::Cp1252},
        {"latin1", Encoding::Latin1},      {"latin-1", Encoding::Latin1},      {"Latin1", Encoding::Latin1},
        {"ISO-8859-1", Encoding::Latin1},  {"iso_8859-1", Encoding::Latin1},   {"iso88591", Encoding::Latin1},
        {"utf-16", Encoding::Utf16},       {"UTF-16", Encoding::Utf16},        {"utf16", Encoding::Utf16},
        {"UTF-16LE", Encoding::Utf16, Utf16Order::Little}, {"utf16le", Encoding::Utf16, Utf16Order::Little},
        {"utf-16be", Encoding::Utf16, Utf16Order::Big},    {"UTF_16BE", Encoding::Utf16, Utf16Order::Big},
    };
    for (const Case& c : names) {
        auto parsed = parseCommandLine({"--encoding", c.name, "in.txt"});
        EXPECT_EQ(parsed.usageError, "") << c.name;
        EXPECT_EQ(parsed.options.text.encoding, c.encoding) << c.name;
        EXPECT_EQ(parsed.options.text.utf16Order, c.order) << c.name;
    }
    // Near misses are refused, and the refusal lists the names.
    for (const char* name : {"utf-7", "cp850", "latin", "utf-16-le-x", "", "utf 8"}) {
        // The name is passed as a word of its own, so the empty string arrives as an empty value
        // and not as a missing one. Its refusal must read unknown encoding ''.
        auto parsed = parseCommandLine({"--encoding", name, "in.txt"});
        EXPECT_NE(parsed.usageError.find(std::string("unknown encoding '") + name + "'"), std::string::npos) << name;
        for (const char* listed : {"utf-8", "utf8", "ibm437", "windows-1252", "iso-8859-1", "latin-1", "utf-16le", "utf-16be"})
            EXPECT_NE(parsed.usageError.find(listed), std::string::npos) << parsed.usageError;
    }
}

TEST(Options, EveryCodePageByNumberAndAuto) {
    for (unsigned number : {437u, 850u, 852u, 857u, 860u, 863u, 865u, 866u, 737u}) {
        auto parsed = parseCommandLine({"--codepage", std::to_string(number), "in.txt"});
        EXPECT_EQ(parsed.usageError, "") << number;
        EXPECT_EQ(parsed.options.text.codePage, number);
    }
    // 0 stands for auto, and leaving the option out gives the same 0, so the two cannot be told
    // apart afterwards.
    EXPECT_EQ(parseCommandLine({"--codepage", "auto", "in.txt"}).options.text.codePage, 0u);
    EXPECT_EQ(parseCommandLine({"in.txt"}).options.text.codePage, 0u);
    // An unknown one names the list.
    for (const char* value : {"1252", "855", "0437", "cp866", "", "auto "})
        EXPECT_EQ(parseCommandLine({"--codepage", value, "in.txt"}).usageError,
                  "unknown code page '" + std::string(value) + "' (choose auto, 437, 850, 852, 857, 860, 863, 865, 866 or 737)");
}

TEST(Options, UsageErrors) {
    // Rows such as -x with a.txt carry a valid INPUT on purpose: without it the missing INPUT
    // alone would give an error and hide an option that was wrongly accepted. Keep this in mind
    // when adding a row.
    const std::vector<std::vector<std::string>> cases = {
        {},                                  // no INPUT
        {"a.txt", "b.txt"},                  // two of them
        {"--frobnicate", "a.txt"},
        {"-x", "a.txt"},
        {"-o"},                              // value missing
        {"--target", "amiga", "a.txt"},
        {"--encoding", "ebcdic", "a.txt"},
        {"--encoding", "UTF-8-MAC", "a.txt"},  // no alias for every name iconv knows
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
        {"--title", "", "a.txt"},
        {"--title", "two\nlines", "a.txt"},
        {"--title"},
        {"--lang", "en_US", "a.txt"},
        {"--lang", "", "a.txt"},
        {"--lang"},
        {"-"},                               // standard input needs -o
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& argument : arguments) shown += " " + argument;
        // Only the presence of an error is checked, not its text, so rewording a message does not
        // break this test.
        EXPECT_NE(parseCommandLine(arguments).usageError, "") << "pagepak" << shown;
    }
}

// Two hex digits reach from 0x00 to 0xFF and use up every value of a byte, so a refusal needs
// nullopt and cannot be a special number.
TEST(Options, AttributeIsTwoHexDigits) {
    EXPECT_EQ(builder::parseAttribute("1F"), 0x1F);
    EXPECT_EQ(builder::parseAttribute("a0"), 0xA0);
    // The length must be exactly two, with no blank or prefix skipped: F is too short, while 123,
    // a blank before 1F and 0x1F are too long. 1G has the right length but a character that is no
    // hex digit.
    for (const char* bad : {"", "F", "1G", "123", " 1F", "0x1F"}) EXPECT_EQ(builder::parseAttribute(bad), std::nullopt) << bad;
}

}  // namespace
