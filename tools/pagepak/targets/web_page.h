// The web container: one HTML file, the page template that the build assembled (the
// platform layer's script, the style sheet and the WebAssembly viewer) with the document
// filled in: the document's title, the header block in base64 and the records as the text
// of a hidden element, one line each.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/block.h"
#include "format/container.h"

namespace web_page {

// The places in the template that the builder fills, each standing once, in this order.
constexpr std::string_view LANG_PLACE = "{{lang}}";
constexpr std::string_view TITLE_PLACE = "{{title}}";
constexpr std::string_view HEADER_PLACE = "{{header}}";
constexpr std::string_view LINES_PLACE = "{{lines}}";

struct Built {
    std::vector<uint8_t> bytes;  // the HTML file
    std::string error;           // set when the template is missing or unsound
};

// The page for a document: header the 21-byte header block, records the line records,
// title the page's title in UTF-8, language its <html lang> (a BCP 47 tag, which holds
// only letters, digits and hyphens), codePage the code page of the records' bytes: for
// another than 437 the document element names it (data-code-page) and carries its 256
// glyphs (data-glyphs), which the page's script reads the lines with.
Built makePage(std::string_view pageTemplate, std::span<const uint8_t> header, std::span<const uint8_t> records,
               std::string_view title, std::string_view language, uint16_t codePage = 437);

// The text of the records as the page holds it: each record's bytes as their glyphs in
// the code page, in UTF-8 (00h, which would look like a blank, as U+2400), & and < as
// character references, the records joined by LF.
std::string linesText(std::span<const uint8_t> records, uint16_t codePage = 437);

// True when the bytes start like an HTML file (after a byte order mark, which a browser
// skips); readPage says whether pagepak wrote it.
bool looksLikeHtml(std::span<const uint8_t> file);

struct ReadResult {
    bool ok() const { return error.empty(); }
    std::string error;  // one line saying why the file is not a sound page of pagepak's
    format::DocumentBlock document;
    uint16_t codePage = 437;  // what the document element names; 437 when it names none
};

// Reads back a page that makePage wrote: finds the document element, checks what the page
// needs to run (its module against its digest, its script and style sheet against the
// hashes in its Content-Security-Policy, its end), decodes the header and the lines, and
// checks the block.
ReadResult readPage(std::span<const uint8_t> file);

// The same on a file, which is refused unread when it is larger than any page pagepak writes.
ReadResult readPageFile(const format::FileBytes& file);

}  // namespace web_page
