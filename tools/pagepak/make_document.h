// The builder as a library: a document's bytes from a text and the options, with every
// message as data. The command lines for Linux and for Windows are thin front ends over
// it: they read the input, show the messages and write the output, each its own system's
// way; every rule of what is made and what is refused lives here or below.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/container.h"
#include "options.h"
#include "targets/targets.h"

namespace builder {

// The exit statuses: done, refused (nothing is written), a bad command line or option value.
constexpr int DONE = 0;
constexpr int REFUSED = 1;
constexpr int USAGE = 2;

enum class Severity { Note, Warning, Error, UsageError };

// One message for standard error. file is what it is about ("" for none), as the user
// named it; line and column as the text rules count them (0: none).
struct Message {
    Severity severity = Severity::Error;
    std::string file;
    unsigned line = 0;
    unsigned column = 0;
    std::string text;
};

// The message as the program of this name shows it, ending in a line feed:
// "pagepak: FILE:LINE:COLUMN: warning: text", and after a usage error the line that
// points to --help.
std::string formatMessage(std::string_view program, const Message& message);

struct Request {
    std::string_view text;  // the input's bytes
    Options options;        // as parseCommandLine gives them; options.input names the text
    // Whether two paths lead to one file, as the front end's file system sees it; without
    // it only equal paths do.
    std::function<bool(const std::string&, const std::string&)> sameFile;
    // Also the web page of the same text and choices, whatever the target (the maker
    // page's preview, made in the same run as the document).
    bool webPreview = false;
    // Called once the text has been read into lines and is needed no more, so that a front
    // end holding it can let it go before the document is put together.
    std::function<void()> textRead;
};

struct Result {
    int status = DONE;
    std::vector<uint8_t> bytes;  // the document, when status is DONE
    std::string output;          // where it goes: -o, or the target's default; "-" standard output
    bool runBit = false;         // give the file execute permission, where files have it
    std::vector<Message> messages;  // to show before the output is written, in order
    std::vector<Message> written;   // to show once it is written
    std::vector<uint8_t> webPage;   // with webPreview: the web page, when the text makes one
};

// What can be judged before the input is read: the output's name and the export name
// (a usage error, or the export name that cannot be made). A front end calls it before it
// reads, so that a bad name is refused without reading a pipe; makeDocument judges the
// same again.
Result checkNames(const Options& options);

// The document for the text, or why not.
Result makeDocument(const Request& request);

// --info on a file: what it carries, or the message saying why it is no document of
// pagepak's. file is what the front end opened at path.
Result describeFile(const std::string& path, const format::FileBytes& file);

// --version's text.
std::string versionText();

// The messages of the steps a front end takes itself, worded once for every front end.
Message cannotRead(const std::string& input, const std::string& cause);  // the input, or --info's file
Message inputTooLarge(const std::string& input);
Message standardOutputIsTerminal();
Message cannotWriteStandardOutput();
Message refusal(std::string text);  // a refusal that names its file itself, if any

}  // namespace builder
