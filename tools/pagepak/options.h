// The builder's command line: pagepak [OPTIONS] INPUT, or --info FILE, --help, --version.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paths.h"
#include "targets/target.h"
#include "text/text_rules.h"

namespace builder {

struct Options {
    std::string input;       // "-": standard input
    std::string output;      // empty: the target's default, made from the input's name; "-": standard output
    Target target = Target::Native;  // --target, or what the output's name says
    uint8_t attribute = 0x1F;
    std::optional<std::string> exportName;  // upper-cased, a bare DOS 8.3 name
    std::optional<std::string> title;       // --title, checked by titleProblem
    std::optional<std::string> language;    // --lang, checked by languageTagProblem
    TextOptions text;
    std::string infoFile;    // --info: describe this file instead of building
    bool verbose = false;    // -v: say what the builder decided (encoding, title, export name ...)
    bool help = false;
    bool version = false;
    PathStyle paths = HOST_PATH_STYLE;  // how input and output are taken apart
};

struct CommandLine {
    Options options;
    std::string usageError;  // set when the command line cannot be understood (exit 2)
};

// The arguments after the program's name; paths as this style names files (with Windows
// paths /? and -? ask for the help too, as they do of every Windows command), and the
// target, when neither --target nor the output's name chooses one, this builder's own
// platform's reader.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, PathStyle paths = HOST_PATH_STYLE,
                             Target defaultTarget = Target::Native);

// The input or output "-": standard input or output.
constexpr std::string_view STANDARD_STREAM = "-";

// Exactly two hexadecimal digits, either case.
std::optional<uint8_t> parseAttribute(std::string_view text);

// --help's text, for the program of this name ("pagepak", "pagepak.exe"), its default
// target and its paths (with Windows paths /? and -? ask for it too).
std::string usageText(std::string_view program, Target defaultTarget = Target::Native,
                      PathStyle paths = PathStyle::Posix);

// A target's name as --target takes it.
const char* targetName(Target target);

}  // namespace builder
