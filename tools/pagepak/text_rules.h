// Turning a text file's bytes into the document's lines: line ends, Ctrl-Z, tabs,
// trailing blanks, wrapping, form feeds and the reading of UTF-8 as code page 437.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

#include "format/layout.h"

namespace builder {

enum class Encoding {
    Auto,   // UTF-8 when the text is valid UTF-8, code page 437 bytes otherwise
    Utf8,
    Cp437,
};

struct TextOptions {
    Encoding encoding = Encoding::Auto;
    bool wrap = true;  // false: a line longer than 80 columns is an error
};

// Something wrong with, or worth saying about, the text. line counts the text's own lines
// from 1 (CR LF, LF and CR end one); 0 means the text as a whole. column counts the
// characters of that line from 1; 0 means the line as a whole.
struct Diagnostic {
    unsigned line = 0;
    unsigned column = 0;
    std::string message;
};

struct TextResult {
    std::vector<std::string> lines;  // each 1 to 80 bytes of code page 437; "" never occurs
    bool readAsUtf8 = false;
    std::vector<Diagnostic> warnings;
    std::vector<Diagnostic> errors;  // the document must not be built when there are any
};

TextResult convertText(std::string_view text, const TextOptions& options);

// The most bytes of text that a document can be made from: MAX_LINE_COUNT lines of 80
// characters, each character as four bytes of UTF-8 and each line with CR LF, behind a
// byte-order mark. The builder refuses a larger input without reading the rest: beyond
// this it could only add blanks that are dropped, or bytes behind a Ctrl-Z.
constexpr size_t MAX_INPUT_SIZE = 3 + size_t{layout::MAX_LINE_COUNT} * (4 * layout::MAX_LINE_LENGTH + 2);

}  // namespace builder
