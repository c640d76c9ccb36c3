// The document's title, which the web page and the Windows console window show: given with
// --title, or found in the document's first lines.
#pragma once

#include <stdint.h>

#include <stddef.h>

#include <span>
#include <string>
#include <string_view>

namespace builder {

// The most characters --title takes, and about how many the default keeps.
constexpr size_t MAX_TITLE_CHARACTERS = 200;
constexpr size_t DEFAULT_TITLE_CHARACTERS = 60;

// The default title, in UTF-8, from the document's line records (code page 437): the first line
// that holds a letter or a digit, with its box-drawing and block characters taken out,
// each run of blanks made one and the outer blanks cut; a longer one is cut at its last
// blank before DEFAULT_TITLE_CHARACTERS (at that count where there is none late enough)
// and "…" added. fallback when no line holds a letter or a digit. A banner such as
// "║   P A G E P A K   ─   the user's guide   ║" gives "P A G E P A K the user's guide".
std::string defaultTitle(std::span<const uint8_t> records, std::string_view fallback, uint16_t codePage = 437);

// Why a --title value cannot be a title, or "" when it can: it must be UTF-8, one line
// without control characters, 1 to MAX_TITLE_CHARACTERS characters counted in its NFC,
// and show something (not only blanks).
std::string titleProblem(std::string_view title);

// A title that titleProblem takes, in NFC, as the document carries it.
std::string canonicalTitle(std::string_view title);

// The title made from a file name, which may hold any bytes but '/' and NUL: each byte that
// is not part of a UTF-8 character and each control character (an escape sequence's ESC,
// a tab) becomes U+FFFD, as a browser shows bytes it cannot read; then NFC, cut to
// MAX_TITLE_CHARACTERS with "…" last. "" when nothing of it would show.
std::string titleFromName(std::string_view name);

}  // namespace builder
