// The targets the builder writes for: one place that knows how each joins a document to
// its viewer, where its output goes by default, and how to recognise what it wrote.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/container.h"
#include "paths.h"
#include "target.h"

namespace builder {

struct Executable {
    std::vector<uint8_t> bytes;
    bool runBit = false;  // set the file's execute permission
    std::string error;    // set when the target cannot make it
    bool inputAtFault = false;  // the error is the document's (too large), named by its input
};

// The executable for the target (for the native target, this processor's): its viewer with
// this header block and these records, and for the web and windows targets this title
// (UTF-8); for the web target this language (a tag languageTagProblem accepts); for all but
// dos, whose image carries none, the code page of the records' bytes. isMark (the text
// rules' marks) keeps a cut title's letters with their accents where the Windows
// description has no room for all of it.
Executable makeExecutable(Target target, Arch arch, std::span<const uint8_t> header, std::span<const uint8_t> records,
                          std::string_view title, std::string_view language, uint16_t codePage = 437,
                          bool (*isMark)(char32_t) = nullptr);

// Where the executable goes when -o is not given: beside the input, whose path is taken
// apart as paths names files.
std::string defaultOutputPath(Target target, const std::string& input, PathStyle paths = HOST_PATH_STYLE);

// --info: what the file carries, as lines of "field: value" (the title last, for the
// targets that carry one), or an error saying why it is not an executable written by pagepak.
struct Description {
    std::string text;
    std::string error;
};
Description describeDocument(const format::FileBytes& file);

}  // namespace builder
