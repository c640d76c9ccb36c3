// The command line's steps: the usage errors, --help, --version and --info, and a build in
// the order of its refusals: standard output a terminal, the names, the input, the
// document, the write.
#include "command_line.h"

#include "make_document.h"
#include "options.h"
#include "text/text_rules.h"

namespace builder {

namespace {

// Carries one pagepak run from its parsed arguments to an exit status. runCommandLine picks a
// single action, whose method reaches files and streams through System alone and sends its
// messages to standard error. A build returns at the first step that fails, so writing starts only
// once makeDocument has succeeded. Run holds a reference to System, which must outlive it.
class Run {
public:
    explicit Run(System& system) : system_(system), program_(system.programName()) {}

    int show(const Result& result) {
        for (const Message& message : result.messages) show(message);
        return result.status;
    }
    void show(const Message& message) { system_.writeStandardError(formatMessage(program_, message)); }
    int refuse(const Message& message) {
        show(message);
        return message.severity == Severity::UsageError ? USAGE : REFUSED;
    }

    // Standard output carries --help, --version and --info; a failed write there is a failure.
    int print(const std::string& text) {
        std::string error;
        if (system_.writeStandardOutput({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error))
            return DONE;
        // An empty error means the system gave no reason, so a general message stands in.
        return refuse(error.empty() ? cannotWriteStandardOutput() : refusal(error));
    }

    int info(const std::string& path) {
        Result result;
        std::string error;
        // The callback fills result while the file is at hand. When useFile returns false, error
        // is reported and result is ignored.
        if (!system_.useFile(path, [&](const format::FileBytes& file) { result = describeFile(path, file); }, error))
            return refuse({Severity::Error, path, 0, 0, error});
        if (result.status != DONE) return show(result);
        return print(std::string(result.bytes.begin(), result.bytes.end()));
    }

    int build(const Options& options) {
        // Asked before readInput, so a refusal here does not first wait for a document on standard
        // input.
        if (options.output == STANDARD_STREAM && system_.standardOutputIsTerminal())
            return refuse(standardOutputIsTerminal());
        if (Result names = checkNames(options); names.status != DONE) return show(names);

        std::string text, cause;
        bool tooLarge = false;
        if (!system_.readInput(options.input, MAX_INPUT_SIZE, text, cause, tooLarge))
            return refuse(tooLarge ? inputTooLarge(options.input) : cannotRead(options.input, cause));

        // The last callback swaps text with an empty string, which gives back its memory where
        // clear() may keep the capacity. Nothing below reads text again.
        Result result = makeDocument({text, options,
                                      [this](const std::string& a, const std::string& b) { return system_.sameFile(a, b); },
                                      false, [&text] { std::string().swap(text); }});
        if (show(result) != DONE) return result.status;
        std::string error;
        bool written = result.output == STANDARD_STREAM ? system_.writeStandardOutput(result.bytes, error)
                                                        : system_.writeOutput(result.output, result.bytes,
                                                                              result.runBit, error);
        if (!written) return refuse(error.empty() ? cannotWriteStandardOutput() : refusal(error));
        // Held back until the write has succeeded, so a failed write shows its error without them.
        for (const Message& message : result.written) show(message);
        return DONE;
    }

private:
    System& system_;
    std::string program_;
};

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments, System& system) {
    Run run(system);
    CommandLine commandLine = parseCommandLine(arguments, system.pathStyle(), system.defaultTarget());
    const Options& options = commandLine.options;
    // A usage error wins even when help is also set. Then help comes before version and version
    // before info.
    if (!commandLine.usageError.empty()) return run.refuse({Severity::UsageError, "", 0, 0, commandLine.usageError});
    if (options.help) return run.print(usageText(system.programName(), system.defaultTarget(), system.pathStyle()));
    if (options.version) return run.print(versionText());
    if (!options.infoFile.empty()) return run.info(options.infoFile);
    return run.build(options);
}

}  // namespace builder
