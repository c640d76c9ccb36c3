// pagepak: joins a text document to the viewer and writes one self-contained executable.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "format/export_name.h"
#include "options.h"
#include "output_file.h"
#include "format/block.h"
#include "targets.h"
#include "text_rules.h"
#include "language.h"
#include "title.h"

#if !defined(PAGEPAK_VERSION) || !defined(PAGEPAK_COPYRIGHT)
#error "the build must define PAGEPAK_VERSION and PAGEPAK_COPYRIGHT"
#endif

namespace {

using builder::Diagnostic;

constexpr int REFUSED = 1;
constexpr int USAGE = 2;

int refuse(const std::string& message) {
    std::fprintf(stderr, "pagepak: %s\n", message.c_str());
    return REFUSED;
}

// "FILE:LINE:COLUMN: message", "FILE:LINE: message" for a whole line, or "FILE: message"
// for the text as a whole.
void printDiagnostic(const std::string& file, const Diagnostic& diagnostic, const char* kind) {
    if (diagnostic.line == 0)
        std::fprintf(stderr, "pagepak: %s: %s%s\n", file.c_str(), kind, diagnostic.message.c_str());
    else if (diagnostic.column == 0)
        std::fprintf(stderr, "pagepak: %s:%u: %s%s\n", file.c_str(), diagnostic.line, kind, diagnostic.message.c_str());
    else
        std::fprintf(stderr, "pagepak: %s:%u:%u: %s%s\n", file.c_str(), diagnostic.line, diagnostic.column, kind,
                     diagnostic.message.c_str());
}

// The whole input, or an error; reading stops one byte past the most a document can be
// made from, so that an endless input (/dev/zero, a pipe) is refused too.
bool readWholeFile(const std::string& path, std::string& contents, std::string& error) {
    const bool standardInput = path == builder::STANDARD_STREAM;
    int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    // A regular file is judged by its size before a byte is read; a pipe or a device only
    // as it is read, up to one byte past the limit.
    struct stat status {};
    bool tooLarge = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                    static_cast<uint64_t>(status.st_size) > builder::MAX_INPUT_SIZE;
    char buffer[65536];
    while (!tooLarge && contents.size() <= builder::MAX_INPUT_SIZE) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read: ") + std::strerror(errno);
            if (!standardInput) ::close(fd);
            return false;
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<size_t>(n));
    }
    if (!standardInput) ::close(fd);
    if (tooLarge || contents.size() > builder::MAX_INPUT_SIZE) {
        error = "the text is larger than " + std::to_string(builder::MAX_INPUT_SIZE) +
                " bytes, the most that the longest document (" + std::to_string(layout::MAX_LINE_COUNT) +
                " lines of 80 characters) can be made from";
        return false;
    }
    return true;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ignored;
    return std::filesystem::equivalent(a, b, ignored);
}

// Standard output carries --help, --version and --info; a failed write there is a failure.
int finishStandardOutput(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return refuse("cannot write to standard output");
    return status;
}

int showInfo(const std::string& path) {
    builder::Description description = builder::describeExecutable(path);
    if (!description.error.empty()) return refuse(path + ": " + description.error);
    std::fputs(description.text.c_str(), stdout);
    return finishStandardOutput(0);
}

// A path's file name, without its directory; "" for standard input or output.
std::string fileNameOf(const std::string& path) {
    return path == builder::STANDARD_STREAM ? std::string() : std::filesystem::path(path).filename().string();
}

// The export name, which /f writes in the folder the document runs in: never the input's
// name or the output's, compared as a file system that ignores case compares them. A given
// one that is either is a usage error; the default, made from the input's name (for
// standard input from the output's, up to its first dot), moves off them, and notice is
// then the line that says so. Returns 0, or the status to end with.
int chooseExportName(const builder::Options& options, const std::string& output, std::string& exportName,
                     std::string& notice) {
    const std::string inputName = fileNameOf(options.input), outputName = fileNameOf(output);
    if (options.exportName) {
        exportName = *options.exportName;
        for (const std::string* name : {&inputName, &outputName}) {
            if (!format::sameNameIgnoringCase(exportName, *name)) continue;
            std::fprintf(stderr, "pagepak: export name '%s' is the %s's own name where case is ignored, and /f would "
                                 "replace it; choose another\nTry 'pagepak --help' for more information.\n",
                         exportName.c_str(), name == &inputName ? "input" : "output");
            return USAGE;
        }
        return 0;
    }
    std::string source = options.input;
    if (options.input == builder::STANDARD_STREAM) {
        source = outputName.substr(0, outputName.find('.'));
        if (source.empty()) source = "document";
    }
    std::string made = format::exportNameFromInput(source);
    if (format::isDosDeviceName(made))
        return refuse("cannot make an export name from '" + source + "': " + made +
                      " is a DOS device name; give another with -e");
    if (!format::isBareDosName(made)) return refuse("cannot make an export name from '" + source + "'; give one with -e");
    exportName = format::exportNameBesides(made, {inputName, outputName});
    if (exportName != made) {
        const bool input = format::sameNameIgnoringCase(made, inputName);
        notice = "pagepak: /f will write " + exportName + ": " + made + " would be the " + (input ? "input " : "output ") +
                 (input ? inputName : outputName) + " where case is ignored (-e names another)\n";
    }
    return 0;
}

int build(const builder::Options& options) {
    const bool toStandardOutput = options.output == builder::STANDARD_STREAM;
    if (toStandardOutput && ::isatty(STDOUT_FILENO))
        return refuse("standard output is a terminal, where an executable is no use: redirect it, or name a file with -o");
    std::string output = options.output.empty() ? builder::defaultOutputPath(options.target, options.input) : options.output;
    std::string exportName, exportNotice;
    if (int status = chooseExportName(options, output, exportName, exportNotice); status != 0) return status;

    std::string text, readError;
    if (!readWholeFile(options.input, text, readError)) return refuse(options.input + ": " + readError);

    builder::TextResult converted = builder::convertText(text, options.text);
    // The text rules sum their warnings up in a few lines each; all of them are shown.
    for (const Diagnostic& note : converted.notes) printDiagnostic(options.input, note, "");
    for (const Diagnostic& warning : converted.warnings) printDiagnostic(options.input, warning, "warning: ");
    for (const Diagnostic& error : converted.errors) printDiagnostic(options.input, error, "");
    if (!converted.errors.empty()) return REFUSED;

    if (options.target == builder::Target::Dos &&
        format::isDosDeviceName(std::filesystem::path(output).filename().string()))
        return refuse(output + " has a DOS device name, which DOS cannot start as a program; name another output with -o");
    if (!toStandardOutput && options.input != builder::STANDARD_STREAM &&
        (sameFile(output, options.input) || output == options.input))
        return refuse(output + " is the input file; name another output with -o");

    format::HeaderFields fields;
    fields.lineCount = static_cast<uint16_t>(converted.lines.size());
    fields.colourAttribute = options.attribute;
    fields.exportFileName = exportName;
    auto header = format::encodeHeader(fields);
    std::vector<uint8_t> records = format::encodeRecords(converted.lines);
    // What every loader will check, checked before anything is written.
    format::CheckResult checked = format::checkBlock(header, records);
    if (!checked.ok()) return refuse("internal error: the document block would be refused: " + checked.error);

    // The title, for the targets that show one, falls back on the input's name.
    std::string title = options.title ? *options.title
                                      : builder::defaultTitle(converted.lines, options.input == builder::STANDARD_STREAM
                                                                                   ? exportName
                                                                                   : fileNameOf(options.input));
    std::string language = options.language ? *options.language : builder::guessLanguage(converted.lines);
    builder::Executable executable = builder::makeExecutable(options.target, header, records, title, language);
    if (!executable.error.empty())
        return refuse(executable.inputAtFault ? options.input + ": " + executable.error : executable.error);
    std::string writeError;
    bool written = toStandardOutput ? builder::writeStandardOutput(executable.bytes, writeError)
                                    : builder::writeOutputFile(output, executable.bytes, executable.runBit, writeError);
    if (!written) return refuse(writeError);
    std::fputs(exportNotice.c_str(), stderr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    builder::CommandLine commandLine = builder::parseCommandLine(arguments);
    const builder::Options& options = commandLine.options;
    if (!commandLine.usageError.empty()) {
        std::fprintf(stderr, "pagepak: %s\nTry 'pagepak --help' for more information.\n", commandLine.usageError.c_str());
        return USAGE;
    }
    if (options.help) {
        std::fputs(builder::USAGE_TEXT, stdout);
        return finishStandardOutput(0);
    }
    if (options.version) {
        std::fputs("pagepak " PAGEPAK_VERSION "\n" PAGEPAK_COPYRIGHT "\n"
                   "MIT License: free to use, change and pass on; there is NO WARRANTY.\n",
                   stdout);
        return finishStandardOutput(0);
    }
    if (!options.infoFile.empty()) return showInfo(options.infoFile);
    return build(options);
}
