// Parsing the builder's command line. Every option's value is judged here, so that a bad
// one is a usage error (status 2) like an unknown option. Only the dos target in a pagepak
// built without the DOS viewer is refused later, with status 1: the value is good.
#include "options.h"

#include "format/code_page.h"
#include "format/export_name.h"
#include "text/language.h"
#include "text/title.h"

namespace builder {

namespace {

// Turns the command line into one Options value or a single usage error, and holds the help text.
// parseCommandLine walks the arguments once, finds each option's row in OPTION_KINDS through
// findLong or findShort, and hands the value to apply, which checks and stores it. Rules that join
// several options, such as the target against the output's name, wait until the loop is over,
// because options may come in any order. Problems travel as strings, where an empty string means
// success, and the first one ends the parse.
constexpr char USAGE_BODY[] =
    "Make one executable that shows the text file INPUT full screen. INPUT - reads\n"
    "standard input, and then -o is needed.\n"
    "\n"
    "  -o, --output FILE        the executable to write (- for standard output, not\n"
    "                           a terminal); by default beside INPUT (native: INPUT\n"
    "                           without its extension; dos: INPUT's base name\n"
    "                           upper-cased, cut to 8, with .EXE; web: INPUT with\n"
    "                           .html; windows: INPUT without its extension, with\n"
    "                           .win.exe)\n"
    "  -t, --target TARGET      native, dos, web (one HTML file) or windows; by\n"
    "                           default the output's name decides: .html or .htm is\n"
    "                           web, .win.exe windows, any other .exe or .com needs\n"
    "                           --target dos or --target windows, the rest (and no\n"
    "                           -o) @TARGET@\n"
    "      --arch ARCH          the processor of a native document: x86-64 (the\n"
    "                           default) or arm64\n"
    "  -a, --attribute HH       page colours as two hexadecimal digits, background\n"
    "                           then foreground (default: 1F, bright white on blue);\n"
    "                           colours that hide the text are warned of\n"
    "  -e, --export-name NAME   the DOS 8.3 file name that /f writes, never INPUT's\n"
    "                           or the output's name (default: made from INPUT, with\n"
    "                           _F at the end of its base name where it would be one\n"
    "                           of them, case ignored: manual.txt, MANUAL_F.TXT)\n"
    "      --title TEXT         the title of the web page and the Windows console\n"
    "                           window (default: the first line with a letter or\n"
    "                           digit, without its box drawing, up to 60 characters)\n"
    "      --lang TAG           the web page's language, a BCP 47 tag such as de or\n"
    "                           pt-BR (default: guessed from the script and the\n"
    "                           commonest words of English, German, French, Spanish,\n"
    "                           Italian, Dutch, Swedish, Danish, Portuguese, Polish,\n"
    "                           Czech, Turkish, Russian, Ukrainian and Greek; en when\n"
    "                           none stands out)\n"
    "      --encoding ENCODING  auto (the default), utf-8, cp437, cp1252 (Windows\n"
    "                           \"ANSI\"), latin1 (ISO-8859-1) or utf-16 (with its\n"
    "                           byte-order mark; utf-16le or utf-16be without), in\n"
    "                           any case or as iconv names them (utf8, ibm437,\n"
    "                           windows-1252, iso-8859-1); auto takes a mark or\n"
    "                           UTF-8, else code page 437 for box drawing, else\n"
    "                           Windows-1252, and says which it took\n"
    "      --codepage PAGE      the DOS code page of the document's bytes: auto (the\n"
    "                           default), 437, 850, 852, 857, 860, 863, 865, 866 or\n"
    "                           737; auto keeps 437 unless another holds clearly more\n"
    "                           of the text's characters, and says which it took\n"
    "      --strict             refuse characters that the code page lacks instead\n"
    "                           of writing their fallbacks (-- for an em dash) or ?\n"
    "      --no-wrap            refuse lines longer than 80 columns instead of\n"
    "                           wrapping them\n"
    "      --info FILE          show what an executable made by pagepak carries\n"
    "  -v, --verbose            say what was decided: the target, the output, the\n"
    "                           encoding, the code page, the title, the language, the\n"
    "                           export name\n"
    "  -h, --help@WINDOWS_HELP@ show this help\n"
    "      --version            show the version, the copyright and the licence\n"
    "\n"
    "Exit status: 0 done, 1 refused (nothing is written), 2 a bad command line or\n"
    "option value.\n"
    "\n"
    "Report bugs in pagepak's issue tracker:\n"
    "  " PAGEPAK_BUG_REPORT_URL "\n";

}  // namespace

namespace {

// Indexed by the numeric value of Target, so the names must stand in the order of its enumerators;
// a target added at the end without a name here would read past the array.
constexpr const char* TARGET_NAMES[] = {"native", "dos", "web", "windows"};

}  // namespace

const char* targetName(Target target) { return TARGET_NAMES[static_cast<int>(target)]; }

// Fills the marks in a copy of USAGE_BODY and puts the two usage lines in front only afterwards,
// so the program's name is never searched for marks.
std::string usageText(std::string_view program, Target defaultTarget, PathStyle paths) {
    const std::string name(program);
    std::string body = USAGE_BODY;
    // Replaces the first occurrence only. The result of find is not tested, and replace throws
    // std::out_of_range for a mark that is absent, so both marks must stay in USAGE_BODY.
    auto fill = [&body](std::string_view mark, std::string_view text) { body.replace(body.find(mark), mark.size(), text); };
    fill("@TARGET@", targetName(defaultTarget));
    // Both texts are as wide as the mark, 14 characters, which keeps the description in the same
    // column as those of the other options.
    fill("@WINDOWS_HELP@", paths == PathStyle::Windows ? ", /?, -?      " : "              ");
    return "Usage: " + name + " [OPTIONS] INPUT\n"
           "       " + name + " --info FILE\n" + body;
}

namespace {

// One row of the option table. takesValue decides whether the parser consumes the following
// argument, so a wrong value here would shift the meaning of the rest of the command line.
struct OptionKind {
    char shortName;  // 0: none
    const char* longName;
    bool takesValue;
};

// The order of the rows does not matter, as both lookups compare names. A new row also needs its
// branch in apply: a name that apply does not know is accepted there and changes nothing.
constexpr OptionKind OPTION_KINDS[] = {
    {'o', "output", true},       {'t', "target", true},   {'a', "attribute", true},
    {'e', "export-name", true},  {0, "encoding", true},   {0, "no-wrap", false},      {0, "strict", false},
    {0, "info", true},           {'h', "help", false},    {0, "version", false},
    {0, "title", true},          {0, "lang", true},       {'v', "verbose", false},
    {0, "codepage", true},
    {0, "arch", true},
};

// What an output's file name says it is, in any case: a web page (.html, .htm), a Windows
// program (.win.exe), a DOS or a Windows program (any other .exe or .com), or nothing.
enum class NamedAs { Anything, Web, Windows, DosOrWindows };

// Lower-cases ASCII letters only, so the result does not depend on the locale. The .win.exe test
// must come before the .exe one, which would match the same names: Report.WIN.EXE gives Windows,
// report.exe gives DosOrWindows and report.txt gives Anything.
NamedAs namedAs(std::string_view output, PathStyle paths) {
    std::string name(fileNameOf(output, paths));
    for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (name.ends_with(".html") || name.ends_with(".htm")) return NamedAs::Web;
    if (name.ends_with(".win.exe")) return NamedAs::Windows;
    if (name.ends_with(".exe") || name.ends_with(".com")) return NamedAs::DosOrWindows;
    return NamedAs::Anything;
}

// Without --target the output's name chooses it; a given one must agree with that name.
// A Linux program named .exe, or a web page that is no .html, is what the user meant
// least: such a name is a usage error rather than a guess.
std::string chooseTarget(Options& options, bool targetGiven) {
    // Standard output has no file name to judge, so "-" leaves the target as it is, whether given
    // or the default.
    NamedAs named = options.output == STANDARD_STREAM ? NamedAs::Anything : namedAs(options.output, options.paths);
    const std::string output = "output '" + options.output + "'";
    // Used only in messages that are reached when --target was given, so a default target is never
    // reported as if the user had typed it.
    const std::string given = std::string("--target ") + TARGET_NAMES[static_cast<int>(options.target)];
    switch (named) {
    case NamedAs::Anything:
        return "";
    case NamedAs::Web:
        // Setting the target here makes the next test succeed, so the mismatch message below is
        // left for a --target that disagrees.
        if (!targetGiven) options.target = Target::Web;
        if (options.target == Target::Web) return "";
        return given + " does not fit " + output + ", which is named like a web page: choose --target web, or "
               "another name";
    case NamedAs::Windows:
        if (!targetGiven) options.target = Target::Windows;
        if (options.target == Target::Windows) return "";
        return given + " does not fit " + output + ", which is named like a Windows program: choose --target "
               "windows, or another name";
    case NamedAs::DosOrWindows:
        // The name fits two targets, so it cannot choose between them. The builder's default does
        // not settle it either: even where that is Windows, report.exe without --target is an
        // error.
        if (!targetGiven)
            return output + " is named like a DOS or a Windows program: choose --target dos or --target windows "
                   "(a name ending in .win.exe chooses windows)";
        if (options.target == Target::Dos || options.target == Target::Windows) return "";
        return given + " does not fit " + output + ", which is named like a DOS or a Windows program: choose "
               "--target dos or --target windows, or another name";
    }
    return "";
}

// Matches the whole name only, so an abbreviation such as --out is unknown. The pointer leads into
// the static table and stays valid; null means there is no such option.
const OptionKind* findLong(std::string_view name) {
    for (const OptionKind& kind : OPTION_KINDS)
        if (name == kind.longName) return &kind;
    return nullptr;
}

// Rows with a short name of 0 have only a long one; the first test keeps them from ever matching.
const OptionKind* findShort(char name) {
    for (const OptionKind& kind : OPTION_KINDS)
        if (kind.shortName != 0 && kind.shortName == name) return &kind;
    return nullptr;
}

// Stores one option's value; returns a usage error or "".
std::string apply(const OptionKind& kind, const std::string& value, Options& options) {
    // Branching on the long name gives -o and --output the same path. A repeated option overwrites
    // what the earlier one stored, so the last value wins. Options without a value arrive with an
    // empty string, which their branches ignore.
    std::string_view name = kind.longName;
    if (name == "output") {
        // An empty output stands for "no -o given" in the later checks, so an empty value has to
        // be refused here or it would silently select the default name.
        if (value.empty()) return "the output file name is empty";
        options.output = value;
    } else if (name == "target") {
        if (value == "native") options.target = Target::Native;
        else if (value == "dos") options.target = Target::Dos;
        else if (value == "web") options.target = Target::Web;
        else if (value == "windows") options.target = Target::Windows;
        else return "unknown target '" + value + "' (choose native, dos, web or windows)";
    } else if (name == "arch") {
        // Only the spelling is judged here. Whether the target has a processor to choose is
        // checked at the end of parseCommandLine, since --target may still follow.
        if (value == "x86-64") options.arch = Arch::X86_64;
        else if (value == "arm64") options.arch = Arch::Arm64;
        else return "unknown processor '" + value + "' (choose x86-64 or arm64)";
    } else if (name == "attribute") {
        std::optional<uint8_t> attribute = parseAttribute(value);
        if (!attribute) return "colour attribute '" + value + "' is not two hexadecimal digits (such as 1F)";
        options.attribute = *attribute;
    } else if (name == "export-name") {
        // Tested before the 8.3 form, so that a device name gets the message that explains it.
        if (format::isDosDeviceName(value))
            return "export name '" + value + "' is a DOS device name (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, "
                   "CLOCK$, CONIN$, CONOUT$, and the drivers' CONFIG$, EMMXXXX0, XMSXXXX0), which DOS or Windows opens "
                   "instead of a file";
        options.exportName = format::normaliseExportName(value);
        if (!options.exportName)
            return "export name '" + value +
                   "' is not a bare DOS 8.3 name (1 to 8 characters, optionally a dot and 1 to 3 more; "
                   "letters, digits and !#$%&'()-@^_`{}~; no drive or directory)";
    } else if (name == "encoding") {
        std::optional<EncodingChoice> choice = parseEncodingName(value);
        if (!choice) return "unknown encoding '" + value + "' (choose " + ENCODING_NAMES + ")";
        // Both fields are set together, so a later --encoding also replaces the byte order that an
        // earlier one chose.
        options.text.encoding = choice->encoding;
        options.text.utf16Order = choice->order;
    } else if (name == "codepage") {
        if (value == "auto") {
            // Zero stands for auto; a chosen page is stored as its own number, not as its index in
            // the table.
            options.text.codePage = 0;
        } else {
            int index = -1;
            // Exactly three digits are required before std::stoi runs, so it cannot throw and the
            // result, at most 999, fits 16 bits. "0437", "+37" and "437x" leave index at -1 and
            // get the same message as a three-digit number for which indexOf returns a negative
            // index.
            if (value.size() == 3 && value.find_first_not_of("0123456789") == std::string::npos)
                index = code_page::indexOf(static_cast<uint16_t>(std::stoi(value)));
            if (index < 0) return "unknown code page '" + value + "' (choose auto, 437, 850, 852, 857, 860, 863, 865, 866 or 737)";
            options.text.codePage = code_page::NUMBERS[index];
        }
    } else if (name == "no-wrap") {
        options.text.wrap = false;
    } else if (name == "title") {
        // titleProblem returns the rest of a sentence that starts with "the title", while
        // languageTagProblem below returns a complete message.
        std::string problem = titleProblem(value);
        if (!problem.empty()) return "the title " + problem;
        options.title = canonicalTitle(value);
    } else if (name == "lang") {
        std::string problem = languageTagProblem(value);
        if (!problem.empty()) return problem;
        options.language = value;
    } else if (name == "strict") {
        options.text.strict = true;
    } else if (name == "info") {
        // An empty infoFile means that --info was not given, so an empty value would otherwise be
        // lost and the parse would go on to ask for an INPUT.
        if (value.empty()) return "the --info file name is empty";
        options.infoFile = value;
    } else if (name == "verbose") {
        options.verbose = true;
    } else if (name == "help") {
        options.help = true;
    } else if (name == "version") {
        options.version = true;
    }
    return "";
}

}  // namespace

// Sets the defaults, reads the arguments, then applies the rules that join options. On a usage
// error the returned options may be partly filled, so a caller must look at usageError before
// using them.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, PathStyle paths, Target defaultTarget) {
    CommandLine result;
    Options& options = result.options;
    options.paths = paths;
    options.target = defaultTarget;
    std::vector<std::string> operands;
    bool targetGiven = false;
    // Records the message and returns a copy of the result, so that each refusal can be written as
    // one return statement.
    auto fail = [&](std::string message) {
        result.usageError = std::move(message);
        return result;
    };

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Must come before the general tests: "-?" would be an unknown option there, and "/?"
        // would be taken for an INPUT.
        if (paths == PathStyle::Windows && (argument == "/?" || argument == "-?")) {
            options.help = true;
            continue;
        }
        // Everything after "--" is an operand, even with a leading dash, so "-- -notes.txt" reads
        // a file of that name. A lone "-" after it still means standard input.
        if (argument == "--") {
            operands.insert(operands.end(), arguments.begin() + static_cast<long>(i) + 1, arguments.end());
            break;
        }
        const OptionKind* kind = nullptr;
        std::string value;
        bool hasValue = false;
        if (argument.starts_with("--")) {
            std::string name = argument.substr(2);
            // Splits at the first equals sign, so the value may contain more of them: --title=a=b
            // gives the name title and the value a=b. "--output=" counts as having a value, an
            // empty one, and so does not consume the next argument.
            size_t equals = name.find('=');
            if (equals != std::string::npos) {
                value = name.substr(equals + 1);
                name.resize(equals);
                hasValue = true;
            }
            kind = findLong(name);
            if (!kind) return fail("unknown option '--" + name + "'");
            if (hasValue && !kind->takesValue) return fail("option '--" + name + "' takes no value");
        } else if (argument.size() > 1 && argument[0] == '-') {
            kind = findShort(argument[1]);
            if (!kind) return fail("unknown option '-" + argument.substr(1, 1) + "'");
            // What follows the letter is its value, so -oout.bin names out.bin. Short options
            // therefore cannot be bundled: -vh is refused because -v takes no value.
            if (argument.size() > 2) {
                if (!kind->takesValue) return fail("option '-" + argument.substr(1, 1) + "' takes no value");
                value = argument.substr(2);
                hasValue = true;
            }
        } else {
            operands.push_back(argument);
            continue;
        }
        if (kind->takesValue && !hasValue) {
            if (i + 1 == arguments.size()) return fail("option '" + argument + "' needs a value");
            // The next argument is taken whatever it looks like, so "-o --strict" names an output
            // file "--strict" and does not turn strict on.
            value = arguments[++i];
        }
        std::string error = apply(*kind, value, options);
        if (!error.empty()) return fail(error);
        // Both spellings of the option find the same row, the only one with the short name t. The
        // flag is needed because options.target already holds the default and cannot show whether
        // the user chose it.
        targetGiven = targetGiven || kind->shortName == 't';
    }

    // Help and version need no INPUT and skip the checks below. The loop has finished by then, so
    // a bad option beside --help is still a usage error.
    if (options.help || options.version) return result;
    // The output, target and processor rules below concern building, so they are not applied with
    // --info.
    if (!options.infoFile.empty()) {
        if (!operands.empty()) return fail("--info takes no INPUT");
        return result;
    }
    if (operands.empty()) return fail("no INPUT file given");
    if (operands.size() > 1) return fail("more than one INPUT file given ('" + operands[1] + "')");
    options.input = operands[0];
    // Standard input has no name from which a default output name could be made.
    if (options.input == STANDARD_STREAM && options.output.empty())
        return fail("reading standard input (-) needs -o FILE, or -o - for standard output");
    // The name Windows will give the file chooses its target, not the one typed.
    if (paths == PathStyle::Windows && !options.output.empty() && options.output != STANDARD_STREAM)
        options.output = asWindowsOpensIt(options.output);
    // From here on the target is final, and the two checks below rely on that: "-o page.html
    // --arch arm64" has become a web target by now and is refused for its processor.
    std::string mismatch = chooseTarget(options, targetGiven);
    if (!mismatch.empty()) return fail(mismatch);
    // Compares with the default processor, so an explicit --arch x86-64 passes with every target.
    if (options.arch != Arch::X86_64 && options.target != Target::Native)
        return fail(std::string("--arch chooses the processor of a native document; --target ") +
                    TARGET_NAMES[static_cast<int>(options.target)] + " has none to choose");
    // Judges only a name given with -o; a default output name has not been made at this point.
    if (options.target == Target::Dos && !options.output.empty() &&
        format::isDosDeviceName(fileNameOf(options.output, options.paths)))
        return fail("output '" + options.output + "' has a DOS device name: DOS cannot start a program of that name");
    return result;
}

// The first digit becomes the high four bits, the background, and the second the low four, the
// foreground: "1F" gives 1 << 4 | 15, which is 0x1F. The length is tested before the digits are
// indexed, and the -1 for a bad digit is refused before any shift.
std::optional<uint8_t> parseAttribute(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (text.size() != 2 || digit(text[0]) < 0 || digit(text[1]) < 0) return std::nullopt;
    return static_cast<uint8_t>(digit(text[0]) << 4 | digit(text[1]));
}

}  // namespace builder
