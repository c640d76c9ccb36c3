// The steps from a text to a document, in the order their refusals come: the names, the
// text rules, the output's own name, the block and its check, the title, the target's
// container.
#include "make_document.h"

#include "colour_contrast.h"
#include "format/block.h"
#include "format/export_name.h"
#include "text/text_rules.h"
#include "text/language.h"
#include "text/title.h"
#include "text/unicode_text.h"

#if !defined(PAGEPAK_VERSION) || !defined(PAGEPAK_COPYRIGHT)
#error "the build must define PAGEPAK_VERSION and PAGEPAK_COPYRIGHT"
#endif

namespace builder {

namespace {

// A path's file name, without its directory; "" for standard input or output.
std::string fileNameFor(const std::string& path, PathStyle paths) {
    return path == STANDARD_STREAM ? std::string() : std::string(fileNameOf(path, paths));
}

Result refused(int status, Message message) {
    Result result;
    result.status = status;
    result.messages.push_back(std::move(message));
    return result;
}

// What checkNames settles, and makeDocument goes on with.
struct Names {
    std::string output;
    std::string exportName;
    std::string moved;  // why the default export name moved off a taken name, or ""
};

// The export name, which /f writes in the folder the document runs in: never the input's
// name or the output's, compared as a file system that ignores case compares them. A given
// one that is either is a usage error; the default, made from the input's name (for
// standard input from the output's, up to its first dot), moves off them. That is the
// design, not news: -v says why, --info shows the name.
Result settleNames(const Options& options, Names& names) {
    names.output = options.output.empty() ? defaultOutputPath(options.target, options.input, options.paths)
                                          : options.output;
    const std::string inputName = fileNameFor(options.input, options.paths);
    const std::string outputName = fileNameFor(names.output, options.paths);
    if (options.exportName) {
        names.exportName = *options.exportName;
        for (const std::string* name : {&inputName, &outputName}) {
            if (!format::sameNameIgnoringCase(names.exportName, *name)) continue;
            return refused(USAGE, {Severity::UsageError, "", 0, 0,
                                   "export name '" + names.exportName + "' is the " +
                                       (name == &inputName ? "input" : "output") +
                                       "'s own name where case is ignored, and /f would replace it; choose another"});
        }
        return {};
    }
    std::string source = inputName;
    if (options.input == STANDARD_STREAM) {
        source = outputName.substr(0, outputName.find('.'));
        if (source.empty()) source = "document";
    }
    // The message names the input as the user gave it.
    const std::string& named = options.input == STANDARD_STREAM ? source : options.input;
    std::string made = format::exportNameFromInput(source);
    if (format::isDosDeviceName(made))
        return refused(REFUSED, refusal("cannot make an export name from '" + named + "': " + made +
                                        " is a DOS device name; give another with -e"));
    if (!format::isBareDosName(made))
        return refused(REFUSED, refusal("cannot make an export name from '" + named + "'; give one with -e"));
    names.exportName = format::exportNameBesides(made, {inputName, outputName});
    if (names.exportName != made) {
        const bool input = format::sameNameIgnoringCase(made, inputName);
        names.moved = made + " would be the " + (input ? "input " : "output ") + (input ? inputName : outputName) +
                      " where case is ignored; -e names another";
    }
    return {};
}

void addDiagnostics(Result& result, const std::string& file, const std::vector<Diagnostic>& diagnostics,
                    Severity severity) {
    for (const Diagnostic& d : diagnostics) result.messages.push_back({severity, file, d.line, d.column, d.message});
}

}  // namespace

std::string formatMessage(std::string_view program, const Message& message) {
    std::string line(program);
    line += ": ";
    if (!message.file.empty()) {
        line += message.file;
        if (message.line != 0) line += ":" + std::to_string(message.line);
        if (message.line != 0 && message.column != 0) line += ":" + std::to_string(message.column);
        line += ": ";
    }
    if (message.severity == Severity::Warning) line += "warning: ";
    line += message.text + "\n";
    if (message.severity == Severity::UsageError)
        line += "Try '" + std::string(program) + " --help' for more information.\n";
    return line;
}

Result checkNames(const Options& options) {
    Names names;
    return settleNames(options, names);
}

Result makeDocument(const Request& request) {
    const Options& options = request.options;
    Names names;
    Result result = settleNames(options, names);
    if (result.status != DONE) return result;
    result.output = names.output;
    const std::string& output = names.output;
    const bool toStandardOutput = output == STANDARD_STREAM;

    if (request.text.size() > MAX_INPUT_SIZE) return refused(REFUSED, inputTooLarge(options.input));
    // Colours that hide the text are the author's to choose, and said.
    if (std::string colours = unreadableColours(options.attribute); !colours.empty())
        result.messages.push_back({Severity::Warning, "", 0, 0, colours + " (-a chooses others)"});
    TextResult converted = convertText(request.text, options.text);
    if (request.textRead) request.textRead();
    // The text rules sum their warnings up in a few lines each; all of them are shown.
    // A DOS image names no code page: the reader's PC must have it loaded (auto's note says so
    // when auto chose it).
    if (options.target == Target::Dos && options.text.codePage != 0 && converted.codePage != 437) {
        std::string number = std::to_string(converted.codePage);
        converted.notes.push_back({0, 0, "a DOS PC shows code page " + number + " after MODE CON CP SELECT=" + number});
    }
    addDiagnostics(result, options.input, converted.notes, Severity::Note);
    addDiagnostics(result, options.input, converted.warnings, Severity::Warning);
    addDiagnostics(result, options.input, converted.errors, Severity::Error);
    auto refuse = [&](std::string text) {
        result.status = REFUSED;
        result.messages.push_back(refusal(std::move(text)));
        return result;
    };
    if (!converted.errors.empty()) {
        result.status = REFUSED;
        return result;
    }

    if (options.target == Target::Dos && format::isDosDeviceName(fileNameOf(output, options.paths)))
        return refuse(output + " has a DOS device name, which DOS cannot start as a program; name another output with -o");
    if (!toStandardOutput && options.input != STANDARD_STREAM &&
        (output == options.input || (request.sameFile && request.sameFile(output, options.input))))
        return refuse(output + " is the input file; name another output with -o");

    // The title, for the targets that show one, falls back on the input's name, made safe
    // as a title (a file name may hold any bytes), or on the export name where nothing of
    // the name would show.
    std::string fallback = options.input == STANDARD_STREAM ? "" : titleFromName(fileNameFor(options.input, options.paths));
    if (fallback.empty()) fallback = names.exportName;
    const std::vector<uint8_t>& records = converted.records;
    std::string title = options.title ? *options.title : defaultTitle(records, fallback, converted.codePage);
    // Only the web page names its language: the guess reads every word, so it is made for it alone.
    const bool pageMade = options.target == Target::Web || request.webPreview;
    std::string language = options.language ? *options.language
                                             : pageMade ? guessLanguage(records, converted.codePage) : std::string();

    format::HeaderFields fields;
    fields.lineCount = static_cast<uint16_t>(converted.lineCount);
    fields.colourAttribute = options.attribute;
    fields.exportFileName = names.exportName;
    auto header = format::encodeHeader(fields);
    // What every loader will check, checked before anything is written, on the records
    // themselves.
    format::BlockCheck check(header, records.size());
    check.records(records);
    if (std::string_view error = check.finish(); !error.empty())
        return refuse("internal error: the document block would be refused: " + std::string(error));

    Executable executable = makeExecutable(options.target, options.arch, header, records, title, language, converted.codePage, isMark);
    if (request.webPreview)
        result.webPage = options.target == Target::Web
                             ? executable.bytes
                             : makeExecutable(Target::Web, Arch::X86_64, header, records, title, language, converted.codePage).bytes;
    std::vector<uint8_t>().swap(converted.records);
    if (!executable.error.empty()) {
        if (!executable.inputAtFault) return refuse(executable.error);
        result.status = REFUSED;
        result.messages.push_back({Severity::Error, options.input, 0, 0, executable.error});
        return result;
    }
    result.bytes = std::move(executable.bytes);
    result.runBit = executable.runBit;
    if (options.verbose) {
        auto decided = [&](const std::string& what, const std::string& value) {
            result.written.push_back({Severity::Note, "", 0, 0, what + ": " + value});
        };
        decided("target", targetName(options.target));
        decided("output", output);
        decided("encoding", encodingName(converted.readAs));
        decided("code page", std::to_string(converted.codePage));
        if (options.target == Target::Web || options.target == Target::Windows) decided("title", title);
        if (options.target == Target::Web) decided("language", language);
        decided("export name", names.exportName + (names.moved.empty() ? "" : " (" + names.moved + ")"));
    }
    return result;
}

Result describeFile(const std::string& path, const format::FileBytes& file) {
    Description description = describeDocument(file);
    if (!description.error.empty()) return refused(REFUSED, {Severity::Error, path, 0, 0, description.error});
    Result result;
    result.output = std::string(STANDARD_STREAM);
    result.bytes.assign(description.text.begin(), description.text.end());
    return result;
}

std::string versionText() {
    return "pagepak " PAGEPAK_VERSION "\n" PAGEPAK_COPYRIGHT "\n"
           "MIT License: free to use, change and pass on; there is NO WARRANTY.\n";
}

Message cannotRead(const std::string& input, const std::string& cause) {
    return {Severity::Error, input, 0, 0, "cannot read: " + cause};
}

Message inputTooLarge(const std::string& input) {
    return {Severity::Error, input, 0, 0,
            "the text is larger than " + std::to_string(MAX_INPUT_SIZE) + " bytes, the most that the longest document (" +
                std::to_string(layout::MAX_LINE_COUNT) + " lines of 80 characters) can be made from"};
}

Message standardOutputIsTerminal() {
    return refusal("standard output is a terminal, where an executable is no use: redirect it, or name a file with -o");
}

Message cannotWriteStandardOutput() { return refusal("cannot write to standard output"); }

Message refusal(std::string text) { return {Severity::Error, "", 0, 0, std::move(text)}; }

}  // namespace builder
