// The text rules: from a text file's bytes to the document's lines of code page 437.
#include "text_rules.h"

#include <stdint.h>

#include <algorithm>
#include <cstdio>

#include "format/layout.h"
#include "format/cp437.h"

namespace builder {

namespace {

constexpr char CR = 0x0D, LF = 0x0A, TAB = 0x09, FORM_FEED = 0x0C, CTRL_Z = 0x1A, BLANK = ' ';
constexpr unsigned WIDTH = layout::MAX_LINE_LENGTH;
constexpr unsigned PAGE_LINES = 24;
constexpr unsigned TAB_STOP = 8;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Length of the well-formed UTF-8 sequence at text[at] and its character, or 0 when the
// bytes there are not one (overlong forms, surrogates and values past U+10FFFF are not).
size_t decodeUtf8(std::string_view text, size_t at, char32_t& character) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    size_t length;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, minimum = 0x80, character = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, minimum = 0x800, character = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, minimum = 0x10000, character = lead & 0x07;
    else return 0;
    if (text.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        uint8_t next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        character = character << 6 | (next & 0x3F);
    }
    if (character < minimum || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return 0;
    return length;
}

bool isValidUtf8(std::string_view text) {
    char32_t ignored;
    for (size_t at = 0; at < text.size();) {
        size_t length = decodeUtf8(text, at, ignored);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string hexByte(uint8_t value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02Xh", value);
    return buffer;
}

std::string codePoint(char32_t character) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

void trimTrailingBlanks(std::string& line) {
    while (!line.empty() && line.back() == BLANK) line.pop_back();
}

// Cuts a line longer than the screen into pieces of at most 80 columns: at the last blank
// that leaves at most 80 columns before it (a blank in column 81 qualifies: the 80 before it
// fill the row), dropping the blanks there; a word longer than 80 is split at 80. The rest
// of the line is never copied, only its start moved on: the time is that of one pass.
std::vector<std::string> wrapLine(const std::string& line) {
    std::vector<std::string> pieces;
    size_t start = 0;     // where the rest of the line begins
    size_t firstText = line.find_first_not_of(BLANK);  // the rest's first character that is not a blank
    while (line.size() - start > WIDTH) {
        // A long run of blanks is looked through once, not once for each piece it fills.
        if (firstText < start) firstText = line.find_first_not_of(BLANK, start);
        size_t cut = std::string::npos;
        for (size_t i = start + WIDTH; i > firstText; --i) {
            if (line[i] == BLANK) {
                cut = i;
                break;
            }
        }
        std::string piece;
        if (cut != std::string::npos) {
            piece = line.substr(start, cut - start);
            start = std::min(line.find_first_not_of(BLANK, cut), line.size());
        } else {
            piece = line.substr(start, WIDTH);
            start += WIDTH;
        }
        trimTrailingBlanks(piece);
        pieces.push_back(piece);
    }
    pieces.push_back(line.substr(start));
    return pieces;
}

class Converter {
public:
    Converter(const TextOptions& options, TextResult& result) : options_(options), result_(result) {}

    void run(std::string_view text) {
        for (size_t at = 0; at < text.size() && !full_;) {
            char c = text[at];
            if (c == CR || c == LF) {
                at += (c == CR && at + 1 < text.size() && text[at + 1] == LF) ? 2 : 1;
                endOfTextLine();
                continue;
            }
            ++column_;
            if (c == FORM_FEED) {
                formFeed();
                ++at;
            } else if (c == TAB) {
                current_.append(TAB_STOP - current_.size() % TAB_STOP, BLANK);
                open_ = true;
                ++at;
            } else {
                at += takeCharacter(text, at);
                open_ = true;
            }
        }
        if (open_ && !full_) emitLine();
        if (result_.lines.empty() && result_.errors.empty())
            result_.errors.push_back({0, 0, "the text has no lines; a document needs at least one"});
    }

private:
    // One character at text[at], as a code page 437 byte; returns the bytes it took.
    size_t takeCharacter(std::string_view text, size_t at) {
        uint8_t byte = static_cast<uint8_t>(text[at]);
        if (!result_.readAsUtf8 || byte < 0x80) {
            current_ += static_cast<char>(byte);
            return 1;
        }
        char32_t character;
        size_t length = decodeUtf8(text, at, character);
        if (length == 0) {
            // Only an explicit --encoding utf-8 gets here; go on as code page 437 to find more.
            result_.errors.push_back({line_, column_, "byte " + hexByte(byte) + " at column " +
                                                       std::to_string(column_) + " is not valid UTF-8"});
            current_ += static_cast<char>(byte);
            return 1;
        }
        if (auto mapped = cp437::fromUnicode(character)) {
            current_ += static_cast<char>(*mapped);
        } else {
            current_ += '?';
            result_.warnings.push_back({line_, column_,
                                        codePoint(character) + " at column " + std::to_string(column_) +
                                            " has no code page 437 form; written as ?"});
        }
        return length;
    }

    // CR LF, LF or CR. The line end right behind a form feed belongs to the form feed's
    // own text line and adds nothing.
    void endOfTextLine() {
        if (open_ || !afterFormFeed_) emitLine();
        afterFormFeed_ = false;
        open_ = false;
        ++line_;
        column_ = 0;
    }

    // Ends the document line that is open and starts a new page. The blank lines up to the
    // page boundary are added only when another line follows, so a form feed at the end of
    // the text adds nothing.
    void formFeed() {
        if (open_) emitLine();
        open_ = false;
        afterFormFeed_ = true;
        pageBreakPending_ = true;
    }

    void emitLine() {
        std::string line;
        line.swap(current_);
        trimTrailingBlanks(line);
        if (pageBreakPending_) {
            pageBreakPending_ = false;
            while (result_.lines.size() % PAGE_LINES != 0 && !full_) add(" ");
        }
        if (line.empty()) line = " ";  // an empty line is stored as one blank
        if (line.size() <= WIDTH) {
            add(line);
        } else if (!options_.wrap) {
            result_.errors.push_back({line_, 0, "the line is " + std::to_string(line.size()) +
                                                    " columns long, more than the 80 of a screen row (--no-wrap)"});
        } else {
            for (std::string& piece : wrapLine(line)) add(piece.empty() ? " " : piece);
        }
    }

    void add(std::string line) {
        if (full_) return;
        if (result_.lines.size() == layout::MAX_LINE_COUNT) {
            full_ = true;
            result_.errors.push_back({line_, 0, "the document passes " + std::to_string(layout::MAX_LINE_COUNT) +
                                                    " lines here, the most it can hold"});
            return;
        }
        result_.lines.push_back(std::move(line));
    }

    const TextOptions& options_;
    TextResult& result_;
    std::string current_;   // the document line being gathered, tabs expanded
    bool open_ = false;     // something has been read since the last line end or form feed
    bool afterFormFeed_ = false;
    bool pageBreakPending_ = false;
    bool full_ = false;     // the line limit has been reached; nothing more is taken
    unsigned line_ = 1, column_ = 0;
};

}  // namespace

TextResult convertText(std::string_view text, const TextOptions& options) {
    TextResult result;
    // A Ctrl-Z ends the text, as it does for DOS's own tools.
    text = text.substr(0, text.find(CTRL_Z));
    switch (options.encoding) {
    case Encoding::Auto: result.readAsUtf8 = isValidUtf8(text); break;
    case Encoding::Utf8: result.readAsUtf8 = true; break;
    case Encoding::Cp437: result.readAsUtf8 = false; break;
    }
    if (result.readAsUtf8 && text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    Converter(options, result).run(text);
    return result;
}

}  // namespace builder
