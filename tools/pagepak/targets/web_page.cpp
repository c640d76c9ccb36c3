// Writing and reading the web container.
#include "web_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "digests.h"
#include "carried/web_page_template.h"
#include "format/code_page.h"
#include "format/utf8.h"
#include "format/layout.h"

namespace web_page {

namespace {

constexpr char32_t NUL_GLYPH = 0x2400;  // stands for a 00h byte, which shows as a blank
constexpr std::string_view DOCTYPE = "<!DOCTYPE html>";
constexpr std::string_view DOCUMENT_START = "<div id=\"document\" hidden data-module=\"";
// Each attribute constant opens with the quote that closes the value before it, so the text
// between the end of one match and the start of the next is exactly one attribute's value. The
// names, their order and their spacing must match what the template and makePage write, byte for
// byte.
constexpr std::string_view DIGEST_ATTRIBUTE = "\" data-digest=\"";
constexpr std::string_view HEADER_ATTRIBUTE = "\" data-header=\"";
constexpr std::string_view LINES_START = "\">";
constexpr std::string_view CODE_PAGE_ATTRIBUTE = "\" data-code-page=\"";
constexpr std::string_view GLYPHS_ATTRIBUTE = "\" data-glyphs=\"";
constexpr std::string_view LINES_END = "</div>";
// The page's last element, the script, and the bytes that end the page behind it.
constexpr std::string_view SCRIPT_START = "</div>\n<script>";
constexpr std::string_view SCRIPT_END = "</script>";
// Begins with SCRIPT_END on purpose: readPage compares it with the rest of the page from the
// script's closing tag on.
constexpr std::string_view PAGE_END = "</script>\n</body>\n</html>";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view ASCII_WHITESPACE = " \t\n\f\r";
// A digit's position is its value. The array also holds a terminating NUL, which is why fromBase64
// limits its search to 64 characters.
constexpr char BASE64_DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

using format::appendUtf8;

// One character of UTF-8 from text at at, moving at on; nothing for a malformed one.
std::optional<char32_t> nextUtf8(std::string_view text, size_t& at) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t first = byte(at);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a character,
    // such as a continuation byte. On every failure at stays where it was.
    size_t length = first < 0x80                ? 1
                    : (first & 0xE0) == 0xC0 ? 2
                    : (first & 0xF0) == 0xE0 ? 3
                    : (first & 0xF8) == 0xF0 ? 4
                                             : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // Keeps the lead byte's payload bits: a shift of 3, 4 or 5 leaves the masks 1Fh, 0Fh and 07h
    // for two, three and four bytes. E2 82 AC gives 2, then 82h, then 20ACh.
    char32_t c = first & (0xFF >> (length == 1 ? 0 : length + 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

std::string toBase64(std::span<const uint8_t> bytes) {
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        uint32_t group = uint32_t{bytes[at]} << 16;
        if (at + 1 < bytes.size()) group |= uint32_t{bytes[at + 1]} << 8;
        if (at + 2 < bytes.size()) group |= bytes[at + 2];
        // Digit i needs i bytes of the group to be present, and '=' fills the rest. The single
        // byte 4Dh makes the group 4D0000h, whose first two digits are 19 and 16, so the result is
        // "TQ==".
        for (size_t i = 0; i < 4; ++i)
            out += at + i <= bytes.size() ? BASE64_DIGITS[group >> (18 - 6 * i) & 0x3F] : '=';
    }
    return out;
}

// Strict on purpose: blanks, line breaks and a length that is no multiple of four give nothing.
// Empty text is valid and gives an empty vector, so callers that need a certain size must check it
// themselves.
std::optional<std::vector<uint8_t>> fromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at < text.size(); at += 4) {
        uint32_t group = 0;
        size_t padding = 0;
        for (size_t i = 0; i < 4; ++i) {
            char c = text[at + i];
            const char* digit = c == '=' ? nullptr : std::char_traits<char>::find(BASE64_DIGITS, 64, c);
            // Padding may stand in the last two places of the last group and nowhere else; once
            // one '=' is seen, a digit after it is refused. For "TQ==" padding ends at 2, so the
            // group yields one byte.
            if (c == '=' && at + 4 == text.size() && i >= 2) ++padding;
            else if (!digit || padding) return std::nullopt;
            group = group << 6 | (digit ? static_cast<uint32_t>(digit - BASE64_DIGITS) : 0);
        }
        for (size_t i = 0; i < 3 - padding; ++i) bytes.push_back(static_cast<uint8_t>(group >> (16 - 8 * i)));
    }
    return bytes;
}

// The text between the first open and the close after it; nothing when either is missing.
std::optional<std::string_view> between(std::string_view page, std::string_view open, std::string_view close) {
    // A missing open leaves npos in end as well, so one test covers both failures. The result is a
    // view into page and lives no longer than the page's text.
    size_t start = page.find(open);
    size_t end = start == std::string_view::npos ? start : page.find(close, start + open.size());
    if (end == std::string_view::npos) return std::nullopt;
    return page.substr(start + open.size(), end - start - open.size());
}

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The page as a browser reads it: a byte order mark at its start taken off, CR LF and a
// lone CR as LF.
std::string asBrowsersRead(std::string_view page) {
    // The digests in the policy cover the text after line ends are normalised, so a page whose LFs
    // became CR LF on the way still matches them. Hashing the raw bytes would refuse it.
    if (page.starts_with(BYTE_ORDER_MARK)) page.remove_prefix(BYTE_ORDER_MARK.size());
    std::string text;
    text.reserve(page.size());
    for (size_t at = 0; at < page.size(); ++at) {
        // A CR before an LF is dropped and the LF is added on the next turn; any other CR, also
        // one at the very end, becomes LF. "a\r\nb\rc" turns into "a\nb\nc".
        if (page[at] != '\r') text += page[at];
        else if (at + 1 == page.size() || page[at + 1] != '\n') text += '\n';
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The form with both ends compares lengths too, so a prefix is not equal. The casts matter
    // because tolower is undefined for negative values, which a plain char above 7Fh can be.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// The sources of the policy's first directive of this name, as a browser takes them.
std::vector<std::string_view> policySources(std::string_view policy, std::string_view directive) {
    for (size_t start = 0; start <= policy.size();) {
        // The last directive needs no semicolon: npos is cut to the policy's size, and start then
        // moves past it and ends the loop.
        size_t end = std::min(policy.find(';', start), policy.size());
        std::vector<std::string_view> tokens;
        for (size_t at = start; at < end;) {
            size_t first = policy.find_first_not_of(ASCII_WHITESPACE, at);
            // Covers both no token left (npos) and a token that belongs to the next directive,
            // since the search itself does not stop at the semicolon.
            if (first >= end) break;
            size_t last = std::min(policy.find_first_of(ASCII_WHITESPACE, first), end);
            tokens.push_back(policy.substr(first, last - first));
            at = last;
        }
        // Returning at the first match makes a repeated directive count for nothing, as in
        // browsers. A directive without sources and a missing one both end as an empty list, which
        // hasSource then fails.
        if (!tokens.empty() && equalsIgnoringCase(tokens[0], directive))
            return std::vector<std::string_view>(tokens.begin() + 1, tokens.end());
        start = end + 1;
    }
    return {};
}

// Compared exactly, case included, because the sources looked up here are hashes in base64, where
// case carries value.
bool hasSource(const std::vector<std::string_view>& sources, std::string_view source) {
    return std::find(sources.begin(), sources.end(), source) != sources.end();
}

// The ids of the elements in a part of a page: in its tags, not in the text of its title
// or style sheet.
void collectIds(std::string_view part, std::vector<std::string>& ids) {
    for (size_t at = part.find('<'); at != std::string_view::npos; at = part.find('<', at)) {
        size_t end = part.find('>', at);
        if (end == std::string_view::npos) break;
        std::string_view tag = part.substr(at, end - at);
        // The blank before id keeps attributes that merely end in it, such as data-id, from
        // matching; 5 is the length of the searched text.
        if (size_t id = tag.find(" id=\""); id != std::string_view::npos) {
            size_t close = tag.find('"', id + 5);
            if (close != std::string_view::npos) ids.emplace_back(tag.substr(id + 5, close - id - 5));
        }
        at = end;
        // The tag is held without its '>', so this matches a title or style tag without
        // attributes. Jumping to the closing tag skips text that might look like markup; if there
        // is no closing tag, at becomes npos and the loop ends.
        if (tag == "<title" || tag == "<style") at = part.find(tag == "<title" ? "</title" : "</style", end);
    }
}

// The ids of the elements of a page, or of the template, besides its document element:
// those before it, and those between its lines and the script.
std::vector<std::string> elementIds(std::string_view page) {
    std::vector<std::string> ids;
    size_t start = page.find(DOCUMENT_START);
    // Without a document element start is npos, and the whole page is searched.
    collectIds(page.substr(0, start), ids);
    size_t linesAt = start == std::string_view::npos ? start : page.find(LINES_START, start);
    size_t linesEnd = linesAt == std::string_view::npos ? linesAt : page.find(LINES_END, linesAt);
    if (linesEnd != std::string_view::npos) {
        size_t after = linesEnd + LINES_END.size();
        // When no script follows, the subtraction from npos still leaves a count larger than the
        // rest, so substr runs to the end of the page.
        collectIds(page.substr(after, page.find("<script>", after) - after), ids);
    }
    return ids;
}

// '>' stays as it is, since in text it starts nothing. readPage turns back exactly these two
// references, so a further one added here must be added there too.
void appendEscaped(std::string& out, char32_t c) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else appendUtf8(out, c);
}

}  // namespace

std::string linesText(std::span<const uint8_t> records, uint16_t codePage) {
    const char16_t* glyphs = code_page::glyphsOf(codePage);
    std::string text;
    // A record is a length byte and that many bytes: 02 41 42 01 43 becomes "AB", LF, "C". The
    // lengths must fit the span, as nothing here checks them. No LF follows the last record,
    // because readPage would take it for one more, empty line.
    for (size_t at = 0; at < records.size(); at += 1 + records[at]) {
        if (at > 0) text += '\n';
        for (uint8_t byte : records.subspan(at + 1, records[at])) appendEscaped(text, byte == 0 ? NUL_GLYPH : glyphs[byte]);
    }
    return text;
}

// Copies the template piece by piece with the values between. The title and the glyphs are escaped
// here, but language goes in as given, so the caller must pass a tag that holds no markup.
Built makePage(std::string_view pageTemplate, std::span<const uint8_t> header, std::span<const uint8_t> records,
               std::string_view documentTitle, std::string_view language, uint16_t codePage) {
    Built built;
    size_t lang = pageTemplate.find(LANG_PLACE);
    size_t title = pageTemplate.find(TITLE_PLACE);
    size_t headerAt = pageTemplate.find(HEADER_PLACE);
    size_t lines = pageTemplate.find(LINES_PLACE);
    // The order is checked along with the presence because the pieces are cut by subtracting one
    // place from the next; out of order, those unsigned lengths would wrap.
    if (lang == std::string_view::npos || title == std::string_view::npos || headerAt == std::string_view::npos ||
        lines == std::string_view::npos || !(lang < title && title < headerAt && headerAt < lines)) {
        built.error = "this pagepak was built without the web target (it needs clang's wasm32 target, wasm-ld, "
                      "wasm-opt, esbuild and zopfli)";
        return built;
    }
    std::string page;
    page.append(pageTemplate.substr(0, lang));
    page.append(language);
    page.append(pageTemplate.substr(lang + LANG_PLACE.size(), title - lang - LANG_PLACE.size()));
    for (char c : documentTitle) {  // UTF-8, where & and < never stand inside a longer character
        if (c == '&') page += "&amp;";
        else if (c == '<') page += "&lt;";
        else page += c;
    }
    page.append(pageTemplate.substr(title + TITLE_PLACE.size(), headerAt - title - TITLE_PLACE.size()));
    page.append(toBase64(header));
    // The default code page adds no attributes, and readPage falls back to it when they are
    // missing. Otherwise the first attribute's leading quote closes the header's value, and the
    // quote the template has behind the header's place closes the glyphs instead.
    if (codePage != code_page::DEFAULT) {
        page.append(CODE_PAGE_ATTRIBUTE);
        page.append(std::to_string(codePage));
        page.append(GLYPHS_ATTRIBUTE);
        for (unsigned byte = 0; byte < 256; ++byte) {
            char32_t glyph = code_page::toUnicode(codePage, static_cast<uint8_t>(byte));
            // Inside an attribute a bare quote would end the value. Escaping it also means that
            // LINES_START, a quote and '>', cannot turn up among the glyphs, so readPage's search
            // for it finds the tag's real end.
            if (glyph == '"') page += "&quot;";
            else appendEscaped(page, glyph);
        }
    }
    page.append(pageTemplate.substr(headerAt + HEADER_PLACE.size(), lines - headerAt - HEADER_PLACE.size()));
    page.append(linesText(records, codePage));
    page.append(pageTemplate.substr(lines + LINES_PLACE.size()));
    built.bytes.assign(page.begin(), page.end());
    return built;
}

bool looksLikeHtml(std::span<const uint8_t> file) {
    // A short look at the start is enough. The doctype must stand there in the exact case
    // makePage's template is expected to have, with nothing but a byte order mark before it.
    std::string_view start(reinterpret_cast<const char*>(file.data()), std::min(file.size(), size_t{64}));
    if (start.starts_with(BYTE_ORDER_MARK)) start.remove_prefix(BYTE_ORDER_MARK.size());
    return start.starts_with(DOCTYPE);
}

ReadResult readPage(std::span<const uint8_t> file) {
    ReadResult result;
    auto damaged = [&](const std::string& why) {
        result.error = "not a sound web page of pagepak's: " + why;
        return result;
    };
    // Owns the normalised text that all views and offsets below refer to, so it must outlive them.
    // Offsets are into this copy, not into the file.
    const std::string read = asBrowsersRead({reinterpret_cast<const char*>(file.data()), file.size()});
    std::string_view page = read;
    size_t start = page.find(DOCUMENT_START);
    if (!page.starts_with(DOCTYPE) || start == std::string_view::npos) return damaged("it holds no document element");
    size_t moduleStart = start + DOCUMENT_START.size();
    size_t digestAt = page.find(DIGEST_ATTRIBUTE, moduleStart);
    // Each search starts at the match before it and is skipped once one failed, so npos passes
    // down the chain and a single test of linesEnd covers every missing part.
    size_t headerAt = digestAt == std::string_view::npos ? digestAt : page.find(HEADER_ATTRIBUTE, digestAt);
    size_t linesAt = headerAt == std::string_view::npos ? headerAt : page.find(LINES_START, headerAt + HEADER_ATTRIBUTE.size());
    size_t linesEnd = linesAt == std::string_view::npos ? linesAt : page.find(LINES_END, linesAt);
    if (linesEnd == std::string_view::npos) return damaged("its document element is cut short");

    // What the page needs to run beside its block, as its script checks it: the module as
    // its digest says, a policy that lets the module run, the style sheet the policy
    // allows, every element of the template; and what no script can check, as a browser
    // does: the script as the policy's hash says, and the whole script. What follows the
    // script may be cut or have blanks added: the page runs all the same.
    std::optional<std::vector<uint8_t>> module = fromBase64(page.substr(moduleStart, digestAt - moduleStart));
    if (!module) return damaged("the viewer module is not base64");
    // Eight hex digits and the terminator. The zero padding matters, since the comparison is of
    // text: a checksum of 1Fh has to read "0000001f".
    char digest[9];
    std::snprintf(digest, sizeof digest, "%08x", static_cast<unsigned>(digests::crc32(*module)));
    size_t digestStart = digestAt + DIGEST_ATTRIBUTE.size();
    if (page.substr(digestStart, headerAt - digestStart) != digest)
        return damaged("the viewer module does not match its digest");
    size_t scriptStart = linesEnd + SCRIPT_START.size(), scriptEnd = page.find(SCRIPT_END, scriptStart);
    if (page.substr(linesEnd, SCRIPT_START.size()) != SCRIPT_START || scriptEnd == std::string_view::npos)
        return damaged("it is cut short before the end of its script");
    std::string_view end = page.substr(scriptEnd);
    // The rest starts with the script's closing tag, so there is always a character that is not
    // blank. Any beginning of PAGE_END then passes: a page cut after "</body>" is accepted, while
    // one with another element there is not.
    end = end.substr(0, end.find_last_not_of(ASCII_WHITESPACE) + 1);
    if (!PAGE_END.starts_with(end)) return damaged("it holds more after its script");
    // The first of each stands before the lines, which hold no '<'; the title's text holds none either.
    std::optional<std::string_view> policy = between(page, "<meta http-equiv=\"Content-Security-Policy\" content=\"", "\"");
    std::optional<std::string_view> style = between(page, "<style>", "</style>");
    // The page's own check of the policy: it must allow the module to be compiled.
    const std::string wasm = "its Content-Security-Policy does not allow 'wasm-unsafe-eval'";
    if (!policy) return damaged(wasm);
    // Builds the source with its single quotes, as it stands in the policy. The hash covers
    // precisely the text between the tags, so even one added blank changes it.
    auto digestSource = [](std::string_view text) { return "'sha256-" + toBase64(digests::sha256(bytesOf(text))) + "'"; };
    std::vector<std::string_view> scriptSources = policySources(*policy, "script-src");
    if (!hasSource(scriptSources, digestSource(page.substr(scriptStart, scriptEnd - scriptStart))))
        return damaged("its script does not match its Content-Security-Policy, so no browser runs it");
    // Lowered in a copy, because the hashes looked up in the policy itself depend on case.
    std::string lowerPolicy(*policy);
    for (char& c : lowerPolicy) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowerPolicy.find("'wasm-unsafe-eval'") == std::string::npos) return damaged(wasm);
    if (!style || !hasSource(policySources(*policy, "style-src"), digestSource(*style)))
        return damaged("its style sheet does not match its Content-Security-Policy");
    const std::vector<std::string> ids = elementIds(page);
    // The template of this build decides what is required; further ids in the page do no harm.
    for (const std::string& id : elementIds(pageTemplate()))
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            return damaged("its element \"" + id + "\" is missing");

    size_t headerStart = headerAt + HEADER_ATTRIBUTE.size();
    size_t headerEnd = linesAt;
    // Searching only up to the end of the opening tag keeps a document whose own lines contain
    // this attribute's text from being misread. The cut starts at 0, so the offset found holds for
    // page as well.
    size_t codePageAt = page.substr(0, linesAt).find(CODE_PAGE_ATTRIBUTE, headerStart);
    if (codePageAt != std::string_view::npos) {
        // data-code-page="NNN" data-glyphs="...": the number decides; the glyphs are the
        // script's, and must be that code page's.
        headerEnd = codePageAt;
        size_t numberAt = codePageAt + CODE_PAGE_ATTRIBUTE.size();
        size_t glyphsAt = page.find(GLYPHS_ATTRIBUTE, numberAt);
        std::string_view number = page.substr(numberAt, std::min(glyphsAt, linesAt) - numberAt);
        // Three digits are demanded before the conversion, so stoi cannot throw and the value fits
        // 16 bits. If the glyphs attribute is missing, glyphsAt is npos and the next test refuses
        // the page.
        int index = number.size() == 3 && number.find_first_not_of("0123456789") == std::string_view::npos
                        ? code_page::indexOf(static_cast<uint16_t>(std::stoi(std::string(number))))
                        : -1;
        if (index < 0 || glyphsAt > linesAt) return damaged("its document element names no code page pagepak knows");
        result.codePage = code_page::NUMBERS[index];
        std::string expected;
        // Must build the same text as makePage, escapes included, because the whole attribute is
        // compared at once.
        for (unsigned byte = 0; byte < 256; ++byte) {
            char32_t glyph = code_page::GLYPHS[index][byte];
            if (glyph == '"') expected += "&quot;";
            else appendEscaped(expected, glyph);
        }
        size_t glyphsStart = glyphsAt + GLYPHS_ATTRIBUTE.size();
        if (page.substr(glyphsStart, linesAt - glyphsStart) != expected)
            return damaged("its glyphs are not those of code page " + std::string(number));
    }
    std::optional<std::vector<uint8_t>> header = fromBase64(page.substr(headerStart, headerEnd - headerStart));
    if (!header || header->size() != layout::HEADER_SIZE)
        return damaged("its header is not " + std::to_string(layout::HEADER_SIZE) + " bytes of base64");

    // The records: one a line, each character back to its byte.
    std::vector<std::pair<char32_t, uint8_t>> byCharacter;
    // Starts at 1 because byte 0 travels as NUL_GLYPH and is mapped back separately below.
    for (unsigned byte = 1; byte < 256; ++byte)
        byCharacter.emplace_back(code_page::toUnicode(result.codePage, static_cast<uint8_t>(byte)), static_cast<uint8_t>(byte));
    std::sort(byCharacter.begin(), byCharacter.end());
    auto byteOf = [&](char32_t c) -> std::optional<uint8_t> {
        // Pairs sort by character and then by byte, so searching with byte 0 lands on the first
        // entry for c, the lowest byte if several share a glyph. U+FFFD is refused even where the
        // table holds it, as it names no particular byte.
        auto found = std::lower_bound(byCharacter.begin(), byCharacter.end(), std::pair<char32_t, uint8_t>{c, 0});
        if (found == byCharacter.end() || found->first != c || c == 0xFFFD) return std::nullopt;
        return found->second;
    };
    std::vector<uint8_t> records;
    std::string_view text = page.substr(linesAt + LINES_START.size(), linesEnd - linesAt - LINES_START.size());
    // The <= lets an empty line after a final LF count as a line, and makes empty text one empty
    // record, so neither slips past the block check unseen.
    for (size_t lineStart = 0, lineNumber = 1; lineStart <= text.size(); ++lineNumber) {
        size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        size_t lengthAt = records.size();
        // Holds the place of the length byte, which is known once the line is decoded. It is kept
        // as an index since push_back may move the vector's storage.
        records.push_back(0);
        for (size_t at = 0; at < line.size();) {
            std::optional<char32_t> c;
            if (line.substr(at).starts_with("&amp;")) c = '&', at += 5;
            else if (line.substr(at).starts_with("&lt;")) c = '<', at += 4;
            else c = nextUtf8(line, at);
            if (!c) return damaged("its lines are not UTF-8");
            std::optional<uint8_t> byte = *c == NUL_GLYPH ? std::optional<uint8_t>(0) : byteOf(*c);
            if (!byte) {
                // In the words the builder and the page's own check use for such a character.
                char named[96];
                // The length byte is already in records, so the difference counts from 1: after
                // two decoded characters it is 3, the column of the one that failed.
                std::snprintf(named, sizeof named, "U+%04X at line %zu column %zu has no code page %u form",
                              static_cast<unsigned>(*c), lineNumber, records.size() - lengthAt, unsigned{result.codePage});
                return damaged(named);
            }
            records.push_back(*byte);
        }
        size_t length = records.size() - lengthAt - 1;
        // Has to come before the cast below, which would cut a length of 256 to 0.
        if (length > layout::MAX_LINE_LENGTH)
            return damaged("a line is longer than " + std::to_string(layout::MAX_LINE_LENGTH) + " characters");
        records[lengthAt] = static_cast<uint8_t>(length);  // 0, an empty line, is the block check's to refuse
        lineStart = lineEnd + 1;
    }
    // Decoding proves just that header and lines are well formed; whether they fit each other is
    // decided here, and document is filled only when this passes.
    format::CheckResult checked = format::checkBlock(*header, records);
    if (!checked.ok()) return damaged(checked.error);
    result.document = std::move(checked.document);
    return result;
}

ReadResult readPageFile(const format::FileBytes& file) {
    ReadResult result;
    // The largest page pagepak writes: every line 80 characters of five bytes (&amp;), and
    // far more than any template.
    constexpr size_t MAX_PAGE_SIZE = (1 << 20) + size_t{layout::MAX_LINE_COUNT} * (5 * layout::MAX_LINE_LENGTH + 1);
    // Tested before the buffer is allocated, so a huge file costs no memory. At 80 characters a
    // line the bound allows 401 bytes for each: 80 times 5 and one for the LF.
    if (file.size() > MAX_PAGE_SIZE) {
        result.error = "not a sound web page of pagepak's: it is larger than any page pagepak writes";
        return result;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
    if (!file.read(0, bytes.data(), bytes.size())) {
        result.error = "cannot read: input/output error";
        return result;
    }
    return readPage(bytes);
}

}  // namespace web_page
