// Finding the default title in the document, and judging a given one.
#include "title.h"

#include <stdint.h>

#include "format/block.h"
#include "format/code_page.h"
#include "format/utf8.h"
#include "unicode_text.h"

namespace builder {

namespace {

constexpr char ELLIPSIS[] = "\xE2\x80\xA6";  // U+2026

bool isBlank(uint8_t byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; }

// Shades, box drawing and blocks (code page 437's B0h-DFh): the frames around a heading,
// never its words.
bool isDrawing(uint16_t codePage, uint8_t byte) {
    char32_t glyph = code_page::toUnicode(codePage, byte);
    return glyph >= 0x2500 && glyph <= 0x259F;
}

// Letters and digits: ASCII, and code page 437's accented letters, ƒ and Greek ones, or
// another code page's letters.
bool isLetterOrDigit(uint16_t codePage, uint8_t byte) {
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
    if (codePage != code_page::DEFAULT) return byte >= 0x80 && isLetter(code_page::toUnicode(codePage, byte));
    return (byte >= 0x80 && byte <= 0x9A) || byte == 0x9F || (byte >= 0xA0 && byte <= 0xA5) ||
           (byte >= 0xE0 && byte <= 0xEB) || byte == 0xED || byte == 0xEE;
}

}  // namespace

std::string defaultTitle(std::span<const uint8_t> records, std::string_view fallback, uint16_t codePage) {
    std::string title;
    bool found = false;
    format::forEachLine(records, [&](std::string_view line) {
        if (found) return;
        bool hasWord = false;
        for (char c : line) hasWord = hasWord || isLetterOrDigit(codePage, static_cast<uint8_t>(c));
        if (!hasWord) return;
        found = true;

        // The line's characters without the drawing, one blank for each run of blanks.
        std::string kept;
        for (char c : line) {
            uint8_t byte = static_cast<uint8_t>(c);
            if (isDrawing(codePage, byte)) continue;
            if (isBlank(byte)) {
                if (!kept.empty() && kept.back() != ' ') kept += ' ';
            } else {
                kept += c;
            }
        }
        if (kept.back() == ' ') kept.pop_back();

        bool cut = kept.size() > DEFAULT_TITLE_CHARACTERS;
        if (cut) {
            size_t blank = kept.rfind(' ', DEFAULT_TITLE_CHARACTERS);
            kept.resize(blank != std::string::npos && blank >= DEFAULT_TITLE_CHARACTERS * 2 / 3 ? blank
                                                                                              : DEFAULT_TITLE_CHARACTERS);
        }
        for (char c : kept) format::appendUtf8(title, code_page::toUnicode(codePage, static_cast<uint8_t>(c)));
        if (cut) title += ELLIPSIS;
    });
    return found ? title : std::string(fallback);
}

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The characters of text; false at the first byte that is not part of a UTF-8 character
// (an overlong form, a surrogate, a value beyond Unicode, a sequence cut short), which
// becomes one U+FFFD when replace is set, the decoding going on at the next byte.
bool decodeUtf8(std::string_view text, std::u32string& out, bool replace) {
    bool valid = true;
    for (size_t at = 0; at < text.size();) {
        char32_t c;
        const size_t length = format::decodeUtf8(text, at, c);
        if (length == 0) {
            if (!replace) return false;
            valid = false;
            out += REPLACEMENT;
            ++at;
            continue;
        }
        out += c;
        at += length;
    }
    return valid;
}

std::string encodeUtf8(std::u32string_view characters) {
    std::string out;
    for (char32_t c : characters) {
        if (c < 0x10000) {
            format::appendUtf8(out, c);
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Something a reader sees: a title of blanks, zero-width characters or lone marks shows
// nothing, in a tab's or a window's title as anywhere.
bool holdsVisible(std::u32string_view characters) {
    for (char32_t c : characters)
        if (isVisible(c)) return true;
    return false;
}

}  // namespace

std::string titleProblem(std::string_view title) {
    std::u32string characters;
    if (!decodeUtf8(title, characters, false)) return "is not UTF-8";
    for (char32_t c : characters)
        if (isControl(c)) return "holds a control character (a title is one line)";
    if (characters.empty()) return "is empty";
    // Counted as it is kept: "é" typed as e and its accent is one character.
    const size_t count = toNfc(characters).size();
    if (count > MAX_TITLE_CHARACTERS)
        return "is " + std::to_string(count) + " characters long (at most " + std::to_string(MAX_TITLE_CHARACTERS) +
               ")";
    if (!holdsVisible(characters)) return "is blank (it holds no letter, digit, punctuation mark or symbol)";
    return "";
}

std::string canonicalTitle(std::string_view title) {
    std::u32string characters;
    decodeUtf8(title, characters, true);
    return encodeUtf8(toNfc(characters));
}

std::string titleFromName(std::string_view name) {
    std::u32string characters;
    decodeUtf8(name, characters, true);
    for (char32_t& c : characters)
        if (isControl(c)) c = REPLACEMENT;
    characters = toNfc(characters);
    if (!holdsVisible(characters)) return "";
    if (characters.size() > MAX_TITLE_CHARACTERS) {
        characters.resize(MAX_TITLE_CHARACTERS - 1);
        characters += U'\u2026';
    }
    return encodeUtf8(characters);
}

}  // namespace builder
