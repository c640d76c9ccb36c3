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
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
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

int build(const builder::Options& options) {
    std::string exportName;
    if (options.exportName) {
        exportName = *options.exportName;
    } else {
        exportName = format::exportNameFromInput(options.input);
        if (format::isDosDeviceName(exportName))
            return refuse("cannot make an export name from '" + options.input + "': " + exportName +
                          " is a DOS device name; give another with -e");
        if (!format::isBareDosName(exportName))
            return refuse("cannot make an export name from '" + options.input + "'; give one with -e");
    }

    std::string text, readError;
    if (!readWholeFile(options.input, text, readError)) return refuse(options.input + ": " + readError);

    builder::TextResult converted = builder::convertText(text, options.text);
    // The text rules sum their warnings up in a few lines each; all of them are shown.
    for (const Diagnostic& note : converted.notes) printDiagnostic(options.input, note, "");
    for (const Diagnostic& warning : converted.warnings) printDiagnostic(options.input, warning, "warning: ");
    for (const Diagnostic& error : converted.errors) printDiagnostic(options.input, error, "");
    if (!converted.errors.empty()) return REFUSED;

    std::string output = options.output.empty() ? builder::defaultOutputPath(options.target, options.input) : options.output;
    if (options.target == builder::Target::Dos &&
        format::isDosDeviceName(std::filesystem::path(output).filename().string()))
        return refuse(output + " has a DOS device name, which DOS cannot start as a program; name another output with -o");
    if (sameFile(output, options.input) || output == options.input)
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

    builder::Executable executable = builder::makeExecutable(options.target, header, records);
    if (!executable.error.empty())
        return refuse(executable.inputAtFault ? options.input + ": " + executable.error : executable.error);
    std::string writeError;
    if (!builder::writeOutputFile(output, executable.bytes, executable.runBit, writeError)) return refuse(writeError);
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
