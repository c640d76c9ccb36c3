// The maker page's front end: the builder library compiled to WebAssembly, called by
// pagepak.html with the page's choices as command-line arguments and the dropped file's
// bytes. It answers with the document's bytes, its file name and every message as JSON,
// taking the Linux command line's steps without files: the page downloads what it gets.
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "format/code_page.h"
#include "make_document.h"
#include "options.h"
#include "paths.h"
#include "text/text_rules.h"

namespace {

// The program's name in the messages, as the Linux command line words them.
constexpr std::string_view PROGRAM = "pagepak";

// The targets as the page lists them, its default first: the web page opens on every
// system, the phone the page may be open on among them.
constexpr const char* TARGET_NAMES[] = {"web", "native", "dos", "windows"};
constexpr const char* DEFAULT_TARGET = "web";

std::string jsonString(std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const char* severityName(builder::Severity severity) {
    switch (severity) {
    case builder::Severity::Note: return "note";
    case builder::Severity::Warning: return "warning";
    case builder::Severity::Error: return "error";
    case builder::Severity::UsageError: return "error";
    }
    return "error";
}

// One message as data, with the line standard error would show for it. A usage error here
// is a control's value, so its line goes without the pointer to --help.
std::string jsonMessage(const builder::Message& message) {
    builder::Message shown = message;
    if (shown.severity == builder::Severity::UsageError) shown.severity = builder::Severity::Error;
    std::string line = builder::formatMessage(PROGRAM, shown);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return "{\"severity\":" + jsonString(severityName(message.severity)) + ",\"file\":" + jsonString(message.file) +
           ",\"line\":" + std::to_string(message.line) + ",\"column\":" + std::to_string(message.column) +
           ",\"text\":" + jsonString(message.text) + ",\"shown\":" + jsonString(line) + "}";
}

// What the last make gave: its JSON, the document's bytes and the web page of the same
// choices (the preview), kept until the next.
struct Made {
    std::string json;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> preview;
};
Made made;
std::string choices;

void answer(const builder::Result& result, const std::string& name) {
    std::string messages;
    for (const auto* list : {&result.messages, &result.written})
        for (const builder::Message& message : *list) messages += (messages.empty() ? "" : ",") + jsonMessage(message);
    made.json = "{\"status\":" + std::to_string(result.status) + ",\"name\":" + jsonString(name) +
                ",\"size\":" + std::to_string(result.bytes.size()) + ",\"messages\":[" + messages + "]}";
    made.bytes = result.status == builder::DONE ? result.bytes : std::vector<uint8_t>();
    made.preview = result.webPage;
}

builder::Result refusedWith(const builder::Message& message) {
    builder::Result result;
    result.status = message.severity == builder::Severity::UsageError ? builder::USAGE : builder::REFUSED;
    result.messages.push_back(message);
    return result;
}

}  // namespace

extern "C" {

// Memory for the page to write its arguments and text into.
__attribute__((export_name("pagepak_allocate"))) void* pagepakAllocate(size_t size) { return malloc(size ? size : 1); }
__attribute__((export_name("pagepak_release"))) void pagepakRelease(void* pointer) { free(pointer); }

// What the page offers: the targets, encodings and code pages by the names the command line takes,
// the default colours, and how many bytes of input to hand over at most (one more than the
// builder takes, so that a larger file is seen to be larger without reading all of it).
__attribute__((export_name("pagepak_choices"))) const char* pagepakChoices() {
    builder::Options defaults;
    static const char HEX[] = "0123456789ABCDEF";
    std::string targets, encodings;
    for (const char* name : TARGET_NAMES) targets += (targets.empty() ? "" : ",") + jsonString(name);
    for (unsigned e = 0; e < builder::ENCODING_COUNT; ++e)
        encodings += (encodings.empty() ? "" : ",") +
                     jsonString(builder::encodingName(static_cast<builder::Encoding>(e)));
    std::string codePages = jsonString("auto");
    for (uint16_t number : code_page::LISTED) codePages += "," + jsonString(std::to_string(number));
    choices = "{\"targets\":[" + targets + "],\"encodings\":[" + encodings + "],\"codePages\":[" + codePages + "],\"attribute\":\"" +
              HEX[defaults.attribute >> 4] + HEX[defaults.attribute & 15] + "\",\"wrap\":" +
              (defaults.text.wrap ? "true" : "false") + ",\"readLimit\":" + std::to_string(builder::MAX_INPUT_SIZE + 1) +
              ",\"target\":" + jsonString(DEFAULT_TARGET) + ",\"version\":" + jsonString(builder::versionText().substr(0, builder::versionText().find('\n'))) + "}";
    return choices.c_str();
}

// Makes the document: arguments are the command line's (NUL-separated, the input's file
// name last), text the input's bytes. Answers with the JSON's address; pagepak_bytes and
// pagepak_byte_count then give the document (none when it was refused).
__attribute__((export_name("pagepak_make"))) const char* pagepakMake(const char* arguments, size_t argumentsSize,
                                                                      const char* text, size_t textSize) {
    std::vector<std::string> list;
    std::string_view rest(arguments, argumentsSize);
    while (!rest.empty()) {
        size_t end = rest.find('\0');
        list.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    builder::CommandLine commandLine = builder::parseCommandLine(list, builder::PathStyle::Posix);
    const builder::Options& options = commandLine.options;
    builder::Result result;
    if (!commandLine.usageError.empty()) {
        result = refusedWith({builder::Severity::UsageError, "", 0, 0, commandLine.usageError});
    } else if (options.input.empty() || options.input == builder::STANDARD_STREAM || !options.output.empty() ||
               options.help || options.version || !options.infoFile.empty()) {
        // The page names its input and never an output; anything else is the page's own fault.
        result = refusedWith(builder::refusal("the maker page asked for something it cannot do"));
    } else {
        // The names, then the size, then the text: the command line's order of refusals.
        result = builder::makeDocument({std::string_view(text, textSize), options, {}, true, {}});
    }
    std::string name = result.status == builder::DONE ? std::string(builder::fileNameOf(result.output, options.paths))
                                                      : std::string();
    answer(result, name);
    return made.json.c_str();
}

__attribute__((export_name("pagepak_bytes"))) const uint8_t* pagepakBytes() { return made.bytes.data(); }
__attribute__((export_name("pagepak_byte_count"))) size_t pagepakByteCount() { return made.bytes.size(); }
__attribute__((export_name("pagepak_preview_bytes"))) const uint8_t* pagepakPreviewBytes() { return made.preview.data(); }
__attribute__((export_name("pagepak_preview_byte_count"))) size_t pagepakPreviewByteCount() { return made.preview.size(); }

// The answer for a file the browser could not read: name and cause (UTF-8, NUL between
// them), in the words every front end uses, and nothing to download.
__attribute__((export_name("pagepak_read_failed"))) const char* pagepakReadFailed(const char* text, size_t size) {
    std::string_view both(text, size);
    size_t nul = std::min(both.find('\0'), both.size());
    std::string name(both.substr(0, nul)), cause(both.substr(std::min(nul + 1, both.size())));
    answer(refusedWith(builder::cannotRead(name, cause)), "");
    return made.json.c_str();
}

}  // extern "C"
