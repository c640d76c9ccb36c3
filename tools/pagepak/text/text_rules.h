// Turning a text file's bytes into the document's lines: its encoding, line ends, Ctrl-Z,
// tabs, trailing blanks, wrapping, form feeds, and the code page (437 or another) for every character.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/layout.h"

namespace builder {

enum class Encoding {
    // A byte-order mark decides (UTF-8, UTF-16 either way round); else UTF-8 when the text
    // is UTF-8, or is but for fewer stray bytes than it has UTF-8 characters of two bytes
    // or more; else code page 437 when it has box drawing in runs (three bytes of B0h-DFh
    // in a row) or a byte that Windows-1252 leaves undefined (81h, 8Dh, 8Fh, 90h, 9Dh),
    // and Windows-1252 when it has neither.
    Auto,
    Utf8,
    Cp437,   // the bytes are the document's, as they are
    Cp1252,  // Windows-1252, Windows' "ANSI" in Western Europe and America
    Latin1,  // ISO-8859-1
    Utf16,   // with a byte-order mark: FF FE little-endian (Notepad's "Unicode"), FE FF big-endian
};

constexpr unsigned ENCODING_COUNT = 6;

// The name --encoding takes for it.
const char* encodingName(Encoding encoding);

// The byte order of UTF-16 text that has no byte-order mark: none (such a text is
// refused), or the one the encoding's name gave (utf-16le, utf-16be). A mark decides over it.
enum class Utf16Order { MarkOnly, Little, Big };

struct EncodingChoice {
    Encoding encoding = Encoding::Auto;
    Utf16Order order = Utf16Order::MarkOnly;
};

// An encoding's name as iconv and editors spell it: in any case, with or without hyphens
// and underscores, and the usual aliases (utf8, windows-1252, iso-8859-1, latin-1,
// ibm437, utf-16le, ...); nothing for a name it does not know.
std::optional<EncodingChoice> parseEncodingName(std::string_view name);

// The names parseEncodingName knows, for the message that refuses another.
extern const char ENCODING_NAMES[];

struct TextOptions {
    Encoding encoding = Encoding::Auto;
    bool wrap = true;     // false: a line longer than 80 columns is an error
    bool strict = false;  // true: a character without its own byte in the code page, and a stray byte, is an error
    Utf16Order utf16Order = Utf16Order::MarkOnly;
    // The code page of the document's bytes (code_page::NUMBERS), or 0 for auto: code page
    // 437 unless another loses fewer of the text's characters, by at least 1 in 200 of its
    // letters and at least 3 characters; then the one that loses fewest, ties going to the
    // first in code_page::NUMBERS. A text read as code page 437 bytes stays 437.
    uint16_t codePage = 0;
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
    // The document's lines as its line records, back to back, as the document carries them:
    // each a length byte (1 to 80) and that many bytes of the code page.
    std::vector<uint8_t> records;
    unsigned lineCount = 0;
    uint16_t codePage = 437;           // never 0
    Encoding readAs = Encoding::Utf8;  // never Auto
    // What auto chose between code page 437 and Windows-1252, and why, and which code page
    // auto chose when it is not 437: said however the conversion ends, and no warning.
    std::vector<Diagnostic> notes;
    // Summaries: each character without any form in the code page once, with its count and
    // first place; each stray byte in UTF-8. At most about ten lines of each.
    std::vector<Diagnostic> warnings;
    std::vector<Diagnostic> errors;  // the document must not be built when there are any

    // The lines one string each, for a look at them one by one.
    std::vector<std::string> lines() const;
};

TextResult convertText(std::string_view text, const TextOptions& options);

// The most bytes of text that a document can be made from: MAX_LINE_COUNT lines of 80
// characters, each character as four bytes of UTF-8 and each line with CR LF, behind a
// byte-order mark. The builder refuses a larger input without reading the rest: beyond
// this it could only add blanks that are dropped, or bytes behind a Ctrl-Z.
constexpr size_t MAX_INPUT_SIZE = 3 + size_t{layout::MAX_LINE_COUNT} * (4 * layout::MAX_LINE_LENGTH + 2);

}  // namespace builder
