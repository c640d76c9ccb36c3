// The text rules: from a text file's bytes to the document's lines in its code page.
#include "text_rules.h"

#include <stdint.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "format/block.h"
#include "format/code_page.h"
#include "format/cp437.h"
#include "format/layout.h"
#include "format/utf8.h"
#include "unicode_text.h"

namespace builder {

namespace {

constexpr char CR = 0x0D, LF = 0x0A, TAB = 0x09, FORM_FEED = 0x0C, CTRL_Z = 0x1A, BLANK = ' ';
constexpr unsigned WIDTH = layout::MAX_LINE_LENGTH;
constexpr unsigned PAGE_LINES = 24;
constexpr unsigned TAB_STOP = 8;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view UTF16_LE_MARK = "\xFF\xFE", UTF16_BE_MARK = "\xFE\xFF";
constexpr size_t SUMMARY_LINES = 10;   // the most lines a summary of characters takes
constexpr size_t STRAY_BYTES_SHOWN = 5;  // and places where the text is not in its encoding
constexpr size_t MAX_RECORDS_SIZE = format::MAX_BLOCK_SIZE - layout::HEADER_SIZE;

// Windows-1252's 80h-9Fh; 81h, 8Dh, 8Fh, 90h and 9Dh are undefined and stay the C1
// controls that ISO-8859-1 has there.
constexpr char32_t CP1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80h
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88h
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90h
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98h
};

char32_t fromCp1252(uint8_t byte) { return byte >= 0x80 && byte < 0xA0 ? CP1252_HIGH[byte - 0x80] : byte; }

bool undefinedInCp1252(uint8_t byte) { return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D; }

bool isBoxByte(uint8_t byte) { return byte >= 0xB0 && byte <= 0xDF; }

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

// A control character that no text needs: not a tab, line end, form feed or Ctrl-Z.
bool isStrayControl(char32_t c) {
    return (c < 0x20 && c != TAB && c != LF && c != CR && c != FORM_FEED && c != CTRL_Z) || c == 0x7F;
}

// The line and column (counted from 1, one byte a column) of a byte of a text in a
// single-byte encoding.
std::pair<unsigned, unsigned> placeOf(std::string_view text, size_t offset) {
    unsigned line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == LF || (text[i] == CR && !(i + 1 < text.size() && text[i + 1] == LF))) {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, static_cast<unsigned>(offset - lineStart + 1)};
}

// Whether any of eight bytes is below 20h or is 7Fh (a borrow may also flag a byte above
// such a one, which the byte-by-byte look then clears).
bool hasControlByte(uint64_t eight) {
    constexpr uint64_t ONES = 0x0101010101010101ull, HIGH = 0x8080808080808080ull;
    uint64_t below20 = (eight - 0x20 * ONES) & ~eight & HIGH;
    uint64_t delete7F = eight ^ (0x7F * ONES);
    return below20 != 0 || ((delete7F - ONES) & ~delete7F & HIGH) != 0;
}

// Why the input is no text, or "": a NUL (outside the padding of NULs and Ctrl-Zs that may
// follow the Ctrl-Z ending a DOS text), or more control characters than others. units are
// the text's bytes, or its UTF-16 code units; end is where its Ctrl-Z stands.
template <class Units>
std::string whyNotText(const Units& units, size_t end, const char* unitName) {
    bool padding = true;  // nothing but NULs and Ctrl-Zs from the Ctrl-Z on
    for (size_t j = end; j < units.size() && padding; ++j) padding = units[j] == 0 || units[j] == CTRL_Z;
    size_t controls = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        if constexpr (std::is_same_v<Units, std::string_view>) {
            // Eight bytes at a time where none is below 20h or 7Fh: nothing there to count.
            uint64_t eight;
            if (end - std::min(end, i) >= 8 && (std::memcpy(&eight, units.data() + i, 8), !hasControlByte(eight))) {
                i += 7;
                continue;
            }
        }
        char32_t c = units[i];
        if (i >= end && padding) break;
        if (c == 0) return "it holds NUL " + std::string(unitName) + "s (the first at offset " + std::to_string(i * (unitName[0] == 'b' ? 1 : 2)) + ")";
        if (i < end && isStrayControl(c)) ++controls;
    }
    if (controls * 2 > end)
        return std::to_string(controls) + " of its " + std::to_string(end) + " " + unitName + "s are control characters";
    return "";
}

// A NUL in every other byte is UTF-16 that has lost its byte-order mark.
bool looksLikeUtf16(std::string_view bytes) {
    size_t nul[2] = {0, 0};
    for (size_t i = 0; i < bytes.size(); ++i) nul[i % 2] += bytes[i] == 0;
    size_t half = bytes.size() / 2;
    return bytes.size() >= 4 && (nul[0] * 10 >= half * 8 || nul[1] * 10 >= half * 8) && std::min(nul[0], nul[1]) * 10 <= half;
}

struct Choice {
    Encoding encoding;
    std::vector<Diagnostic> notes;
};

// --encoding auto for a text without a byte-order mark (see Encoding::Auto).
Choice chooseEncoding(std::string_view text) {
    size_t multiByte = 0, stray = 0;
    for (size_t at = 0; at < text.size();) {
        // ASCII eight bytes at a time: it is the most of nearly every text.
        uint64_t eight;
        if (text.size() - at >= 8 && (std::memcpy(&eight, text.data() + at, 8), (eight & 0x8080808080808080ull) == 0)) {
            at += 8;
            continue;
        }
        if (static_cast<uint8_t>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        char32_t ignored;
        size_t length = format::decodeUtf8(text, at, ignored);
        if (length == 0) ++stray, ++at;
        else at += length, multiByte += length > 1;
    }
    if (stray == 0 || multiByte > stray) return {Encoding::Utf8, {}};

    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t byte = static_cast<uint8_t>(text[i]);
        bool run = i + 2 < text.size() && isBoxByte(byte) && isBoxByte(static_cast<uint8_t>(text[i + 1])) &&
                   isBoxByte(static_cast<uint8_t>(text[i + 2]));
        if (run || undefinedInCp1252(byte)) {
            auto [line, column] = placeOf(text, i);
            std::string why = run ? "box drawing of code page 437 here" : "byte " + hexByte(byte) + " here, which Windows-1252 leaves undefined";
            return {Encoding::Cp437, {{line, column, "read as code page 437, not UTF-8: " + why + "; --encoding cp1252 reads it as Windows-1252"}}};
        }
    }
    return {Encoding::Cp1252,
            {{0, 0, "read as Windows-1252: not UTF-8, and no box drawing of code page 437 (three bytes of B0h-DFh in a row); "
                    "--encoding cp437 reads it as code page 437"}}};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    out += static_cast<char>((0xFF00 >> (continuations + 1) & 0xFF) | (c >> (6 * continuations)));
    for (int i = continuations - 1; i >= 0; --i) out += static_cast<char>(0x80 | (c >> (6 * i) & 0x3F));
}

// A character as a message shows it: "U+2014 \u2014" (UTF-8), or only its number when
// showing it could disturb the terminal (a control, format or combining character).
std::string named(char32_t character) {
    std::string text = codePoint(character);
    if (isVisible(character)) {
        text += ' ';
        appendUtf8(text, character);
    }
    return text;
}

// A code page's bytes as UTF-8, for a message.
std::string shownIn(uint16_t codePage, std::string_view bytes) {
    std::string text;
    for (char byte : bytes) appendUtf8(text, code_page::toUnicode(codePage, static_cast<uint8_t>(byte)));
    return text;
}

std::string times(unsigned count) { return count == 1 ? "" : " (" + std::to_string(count) + " times, first here)"; }

void trimTrailingBlanks(std::string& line) {
    while (!line.empty() && line.back() == BLANK) line.pop_back();
}

// Cuts a line longer than the screen into pieces of at most 80 columns: at the last blank
// that leaves at most 80 columns before it (a blank in column 81 qualifies: the 80 before it
// fill the row), dropping the blanks there; a word longer than 80 is split at 80. The
// pieces are views of the line, which is never copied, only its start moved on: the time
// is that of one pass.
std::vector<std::string_view> wrapLine(std::string_view line) {
    std::vector<std::string_view> pieces;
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
        std::string_view piece;
        if (cut != std::string::npos) {
            piece = line.substr(start, cut - start);
            start = std::min(line.find_first_not_of(BLANK, cut), line.size());
        } else {
            piece = line.substr(start, WIDTH);
            start += WIDTH;
        }
        while (!piece.empty() && piece.back() == BLANK) piece.remove_suffix(1);
        pieces.push_back(piece);
    }
    pieces.push_back(line.substr(start));
    return pieces;
}

// One character as the decoder read it.
struct Decoded {
    char32_t code = 0;
    size_t length = 1;    // the bytes it took
    bool raw = false;     // a code page 437 byte that goes into the line as it is
    bool stray = false;   // a byte of UTF-8 text that is no UTF-8, read as Windows-1252
    std::string error;    // the text is not what --encoding says it is
};

class Converter {
public:
    // codePage: the one the lines are written in (never 0). census: when given, counts
    // every character of the text in NFC (by character) and its letters.
    struct Census {
        // How often each character comes: below U+10000 in place, in blocks of 256 made at
        // a block's first character (a text uses few of them), the rest by a map.
        std::array<std::unique_ptr<unsigned[]>, 0x100> blocks;
        std::unordered_map<char32_t, unsigned> beyond;
        unsigned letters = 0;
        void add(char32_t c) {
            if (c >= 0x10000) {
                ++beyond[c];
                return;
            }
            std::unique_ptr<unsigned[]>& block = blocks[c >> 8];
            if (!block) block = std::make_unique<unsigned[]>(0x100);
            ++block[c & 0xFF];
        }
        template <class Each>
        void forEach(Each each) const {
            for (char32_t c = 0x80; c < 0x10000; ++c)
                if (const unsigned* block = blocks[c >> 8].get(); block && block[c & 0xFF]) each(c, block[c & 0xFF]);
            for (const auto& [c, count] : beyond) each(c, count);
        }
    };
    Converter(const TextOptions& options, TextResult& result, bool bigEndian, uint16_t codePage, Census* census = nullptr)
        : options_(options), result_(result), bigEndian_(bigEndian), codePage_(codePage), census_(census),
          pageName_("code page " + std::to_string(codePage)) {
        result_.codePage = codePage;
    }

    void run(std::string_view text) {
        text_ = text;
        // Room for the most records a document holds, made once: what is never written
        // takes no memory.
        result_.records.reserve(MAX_RECORDS_SIZE);
        const bool asciiIsItself = result_.readAs != Encoding::Utf16;
        for (size_t at = 0; at < text.size() && !full_;) {
            // Most of a text is runs of printable ASCII: such a character is its own byte in
            // every code page and composes with nothing after it but a mark, so a run goes
            // into the line at once, less its last character where a non-ASCII one follows
            // (which may be a mark that composes with it: that one goes the long way).
            if (asciiIsItself) {
                auto printable = [&](size_t i) { return static_cast<uint8_t>(text[i]) >= 0x20 && static_cast<uint8_t>(text[i]) < 0x7F; };
                size_t end = at;
                while (end < text.size() && printable(end)) ++end;
                size_t take = end - at;
                if (take > 0 && end < text.size() && static_cast<uint8_t>(text[end]) >= 0x80) --take;
                if (take > 0) {
                    flushPending();
                    column_ += static_cast<unsigned>(take);
                    open_ = true;
                    if (census_)
                        for (size_t i = at; i < at + take; ++i) census_->letters += ((text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z');
                    current_.append(text.data() + at, take);
                    at += take;
                    continue;
                }
            }
            Decoded d = decode(at);
            at += d.length;
            char32_t c = d.code;
            if (c == CTRL_Z) break;  // in UTF-16; in the other encodings the text ends before it
            if (c == CR || c == LF) {
                if (c == CR && at < text.size()) {
                    Decoded next = decode(at);
                    if (next.code == LF) at += next.length;
                }
                endOfTextLine();
                continue;
            }
            ++column_;
            if (!d.error.empty()) invalid_.push_back({line_, column_, d.error});
            if (d.stray) strays_.push_back({line_, column_, "byte " + hexByte(static_cast<uint8_t>(text[at - 1])) +
                                                                " is not UTF-8: read as Windows-1252 " + named(c)});
            if (c == FORM_FEED && !d.raw) {
                formFeed();
                continue;
            }
            open_ = true;
            if (d.raw && codePage_ != 437) {
                // Bytes of code page 437 written into another: as their characters.
                d.raw = false;
                c = cp437::toUnicode(static_cast<uint8_t>(c));
            }
            if (d.raw) {
                flushPending();
                current_ += static_cast<char>(c);
            } else if (c == TAB) {
                flushPending();
                current_.append(TAB_STOP - current_.size() % TAB_STOP, BLANK);
            } else if (c < 0x20 || c == 0x7F) {
                flushPending();
                current_ += static_cast<char>(c);  // a control character stays the byte it is
            } else {
                // A piece of text starts at each ASCII character: no character before one
                // composes with anything after it.
                if (c < 0x80) flushPending();
                pending_.push_back({c, column_});
            }
        }
        flushPending();
        if (open_ && !full_) emitLine();
        if (result_.lineCount == 0 && result_.errors.empty())
            result_.errors.push_back({0, 0, "the text has no lines; a document needs at least one"});
        summarise();
    }

private:
    Decoded decode(size_t at) const {
        Decoded d;
        uint8_t byte = static_cast<uint8_t>(text_[at]);
        switch (result_.readAs) {
        case Encoding::Cp437:
            d.code = byte;
            d.raw = byte >= 0x80;
            break;
        case Encoding::Cp1252: d.code = fromCp1252(byte); break;
        case Encoding::Latin1: d.code = byte; break;
        case Encoding::Utf8:
            d.length = format::decodeUtf8(text_, at, d.code);
            if (d.length == 0) {
                d.length = 1;
                if (options_.encoding == Encoding::Utf8) {
                    // Go on with the byte as it is, to find more.
                    d.code = byte;
                    d.raw = true;
                    d.error = "byte " + hexByte(byte) + " is not valid UTF-8";
                } else {
                    d.code = fromCp1252(byte);
                    d.stray = true;
                }
            }
            break;
        case Encoding::Auto: break;  // never what the text is read as
        case Encoding::Utf16: {
            auto unit = [&](size_t i) -> char32_t {
                uint8_t a = static_cast<uint8_t>(text_[i]), b = static_cast<uint8_t>(text_[i + 1]);
                return bigEndian_ ? char32_t(a) << 8 | b : char32_t(b) << 8 | a;
            };
            if (text_.size() - at < 2) {
                d.code = '?';
                d.error = "the text ends inside a UTF-16 character (an odd number of bytes)";
                break;
            }
            d.length = 2;
            d.code = unit(at);
            if (d.code >= 0xD800 && d.code <= 0xDBFF && text_.size() - at >= 4 && unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
                d.code = 0x10000 + ((d.code - 0xD800) << 10 | (unit(at + 2) - 0xDC00));
                d.length = 4;
            } else if (d.code >= 0xD800 && d.code <= 0xDFFF) {
                d.error = codePoint(d.code) + " is half of a UTF-16 surrogate pair without the other half";
                d.code = '?';
            }
            break;
        }
        }
        return d;
    }

    // The text gathered since the last ASCII character, in NFC, as code page 437.
    void flushPending() {
        if (pending_.empty()) return;
        if (pending_.size() == 1 && pending_[0].code < 0x80) {
            if (census_ && isLetter(pending_[0].code)) ++census_->letters;
            current_ += static_cast<char>(pending_[0].code);
            pending_.clear();
            return;
        }
        composeCanonically(pending_);
        for (const TextCharacter& c : pending_) {
            if (census_) {
                if (isLetter(c.code)) ++census_->letters;
                if (c.code >= 0x80) census_->add(c.code);
            }
            size_t before = current_.size();
            Cp437Form form = append(c.code);
            if (form != Cp437Form::Same) note(c, form, std::string_view(current_).substr(before));
        }
        pending_.clear();
    }

    // The character's form in the code page. Another's than 437 is worked out at run time
    // (decompositions, 437's fallback), once for each character.
    Cp437Form append(char32_t character) {
        if (character < 0x80) return appendCp437(character, current_);
        // The last form seen in each of a few places, by the character, in front of the
        // tables (437's) or the map (another code page's, worked out once).
        if (recentForms_.empty()) recentForms_.resize(RECENT_FORMS);
        RecentForm& recent = recentForms_[character % RECENT_FORMS];
        if (recent.form && recent.character == character) {
            current_ += recent.written;
            return *recent.form;
        }
        if (codePage_ == 437) {
            size_t before = current_.size();
            Cp437Form form = appendCp437(character, current_);
            recent.character = character;
            recent.form = form;
            recent.written.assign(current_, before, std::string::npos);
            return form;
        }
        auto [known, added] = forms_.try_emplace(character);
        if (added) known->second.first = appendInCodePage(codePage_, character, known->second.second);
        current_ += known->second.second;
        recent.character = character;
        recent.form = known->second.first;
        recent.written = known->second.second;
        return known->second.first;
    }

    void note(const TextCharacter& c, Cp437Form form, std::string_view written) {
        auto [place, added] = useIndex_.try_emplace(c.code, uses_.size());
        if (added) uses_.push_back({c.code, form, std::string(written), 1, line_, c.column});
        else ++uses_[place->second].count;
    }

    // The warnings, or with --strict the errors, that sum up the characters and bytes.
    void summarise() {
        std::vector<Diagnostic>& into = options_.strict ? result_.errors : result_.warnings;
        auto firstFew = [](const std::vector<Diagnostic>& all, std::vector<Diagnostic>& to, const char* more) {
            for (size_t i = 0; i < all.size() && i < STRAY_BYTES_SHOWN; ++i) to.push_back(all[i]);
            size_t rest = all.size() - std::min(all.size(), STRAY_BYTES_SHOWN);
            if (rest > 0) to.push_back({0, 0, std::to_string(rest) + (rest == 1 ? " more place " : " more places ") + more});
        };
        firstFew(invalid_, result_.errors, "where the text is not what --encoding says");
        firstFew(strays_, into, "with a byte that is not UTF-8, read as Windows-1252");

        std::vector<const Use*> shown;
        // A box's corners drawn in another form change how the box looks: said, as a '?' is.
        for (const Use& use : uses_)
            if (options_.strict || use.form == Cp437Form::Missing || (use.form == Cp437Form::Fallback && isMixedBoxDrawing(use.character)))
                shown.push_back(&use);
        size_t room = shown.size() > SUMMARY_LINES ? SUMMARY_LINES - 1 : shown.size();
        for (size_t i = 0; i < room; ++i) {
            const Use& use = *shown[i];
            std::string message = named(use.character);
            if (use.form == Cp437Form::Missing) message += " has no " + pageName_ + " form: written as ?";
            else if (use.form == Cp437Form::LeftOut) message += " is not in " + pageName_ + ": left out without --strict";
            else if (!options_.strict && isMixedBoxDrawing(use.character))
                message += " is not in " + pageName_ + ": written as \"" + shownIn(codePage_, use.written) + "\", the nearest box drawing it has";
            else message += " is not in " + pageName_ + ": written as \"" + shownIn(codePage_, use.written) + "\" without --strict";
            into.push_back({use.line, use.column, message + times(use.count)});
        }
        if (room < shown.size()) {
            unsigned count = 0;
            bool boxes = false;
            for (size_t i = room; i < shown.size(); ++i) count += shown[i]->count, boxes |= shown[i]->form != Cp437Form::Missing;
            into.push_back({0, 0, std::to_string(shown.size() - room) + " more characters " +
                                      (options_.strict ? "not in " + pageName_
                                                       : "without a " + pageName_ + " form, written as ?" + (boxes ? " or as the nearest box drawing" : "")) +
                                      " (" + std::to_string(count) + " times)"});
        }
    }

    // CR LF, LF or CR. The line end right behind a form feed belongs to the form feed's
    // own text line and adds nothing.
    void endOfTextLine() {
        flushPending();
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
        flushPending();
        if (open_) emitLine();
        open_ = false;
        afterFormFeed_ = true;
        pageBreakPending_ = true;
    }

    // The line gathered goes into the records; its room is kept for the next.
    void emitLine() {
        flushPending();
        trimTrailingBlanks(current_);
        if (pageBreakPending_) {
            pageBreakPending_ = false;
            while (result_.lineCount % PAGE_LINES != 0 && !full_) add(" ");
        }
        // An empty line is stored as one blank.
        std::string_view line = current_.empty() ? std::string_view(" ") : std::string_view(current_);
        if (line.size() <= WIDTH) {
            add(line);
        } else if (!options_.wrap) {
            result_.errors.push_back({line_, 0, "the line is " + std::to_string(line.size()) +
                                                    " columns long, more than the 80 of a screen row (--no-wrap)"});
        } else {
            for (std::string_view piece : wrapLine(line)) add(piece.empty() ? " " : piece);
        }
        current_.clear();
    }

    // One line of 1 to 80 bytes, as its record.
    void add(std::string_view line) {
        if (full_) return;
        if (result_.lineCount == layout::MAX_LINE_COUNT) {
            full_ = true;
            result_.errors.push_back({line_, 0, "the document passes " + std::to_string(layout::MAX_LINE_COUNT) +
                                                    " lines here, the most it can hold"});
            return;
        }
        result_.records.push_back(static_cast<uint8_t>(line.size()));
        result_.records.insert(result_.records.end(), line.begin(), line.end());
        ++result_.lineCount;
    }

    // A character that code page 437 lacks: how it was written, how often, where first.
    struct Use {
        char32_t character;
        Cp437Form form;
        std::string written;
        unsigned count;
        unsigned line, column;
    };

    const TextOptions& options_;
    TextResult& result_;
    bool bigEndian_;  // UTF-16 in the order FE FF
    uint16_t codePage_;
    Census* census_;
    std::string pageName_;  // "code page 437"
    std::string_view text_;
    std::string current_;   // the document line being gathered, tabs expanded
    std::vector<TextCharacter> pending_;  // text not yet composed and turned into code page 437
    bool open_ = false;     // something has been read since the last line end or form feed
    bool afterFormFeed_ = false;
    bool pageBreakPending_ = false;
    bool full_ = false;     // the line limit has been reached; nothing more is taken
    unsigned line_ = 1, column_ = 0;
    std::vector<Use> uses_;  // in the order of their first places
    std::unordered_map<char32_t, size_t> useIndex_;
    std::unordered_map<char32_t, std::pair<Cp437Form, std::string>> forms_;  // for another code page than 437
    struct RecentForm {
        char32_t character = 0;
        std::optional<Cp437Form> form;
        std::string written;
    };
    static constexpr size_t RECENT_FORMS = 1024;
    std::vector<RecentForm> recentForms_;  // made at the first character past ASCII
    std::vector<Diagnostic> strays_;   // bytes that are not UTF-8 in a text read as UTF-8
    std::vector<Diagnostic> invalid_;  // where the text is not the encoding it was asked to be read as
};

}  // namespace

const char* encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Auto: return "auto";
    case Encoding::Utf8: return "utf-8";
    case Encoding::Cp437: return "cp437";
    case Encoding::Cp1252: return "cp1252";
    case Encoding::Latin1: return "latin1";
    case Encoding::Utf16: return "utf-16";
    }
    return "";
}

const char ENCODING_NAMES[] =
    "auto, utf-8 (utf8), cp437 (ibm437, 437), cp1252 (windows-1252), latin1 (iso-8859-1, latin-1), "
    "utf-16, utf-16le or utf-16be; in any case, with or without hyphens";

std::optional<EncodingChoice> parseEncodingName(std::string_view name) {
    // Compared without case, hyphens and underscores: "ISO_8859-1", "Latin-1" and "latin1"
    // are one name.
    std::string bare;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        bare += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    struct Alias {
        const char* bare;
        EncodingChoice choice;
    };
    static constexpr Alias ALIASES[] = {
        {"auto", {Encoding::Auto}},
        {"utf8", {Encoding::Utf8}},
        {"cp437", {Encoding::Cp437}},
        {"ibm437", {Encoding::Cp437}},
        {"437", {Encoding::Cp437}},
        {"cp1252", {Encoding::Cp1252}},
        {"windows1252", {Encoding::Cp1252}},
        {"latin1", {Encoding::Latin1}},
        {"iso88591", {Encoding::Latin1}},
        {"l1", {Encoding::Latin1}},
        {"utf16", {Encoding::Utf16, Utf16Order::MarkOnly}},
        {"utf16le", {Encoding::Utf16, Utf16Order::Little}},
        {"utf16be", {Encoding::Utf16, Utf16Order::Big}},
    };
    for (const Alias& alias : ALIASES)
        if (bare == alias.bare) return alias.choice;
    return std::nullopt;
}

std::vector<std::string> TextResult::lines() const {
    std::vector<std::string> each;
    format::forEachLine(records, [&](std::string_view line) { each.emplace_back(line); });
    return each;
}

TextResult convertText(std::string_view text, const TextOptions& options) {
    TextResult result;
    result.codePage = options.codePage != 0 ? options.codePage : uint16_t{437};  // also for a text refused unread
    bool utf16 = options.encoding == Encoding::Utf16 ||
                 (options.encoding == Encoding::Auto && (text.starts_with(UTF16_LE_MARK) || text.starts_with(UTF16_BE_MARK)));
    bool bigEndian = false;
    std::string notText;
    if (utf16) {
        const bool marked = text.starts_with(UTF16_LE_MARK) || text.starts_with(UTF16_BE_MARK);
        if (!marked && options.utf16Order == Utf16Order::MarkOnly) {
            result.errors.push_back({0, 0,
                                     "UTF-16 text needs a byte-order mark (FF FE or FE FF) at its start, or the byte "
                                     "order named: --encoding utf-16le or utf-16be"});
            return result;
        }
        if (marked) {
            bigEndian = text.starts_with(UTF16_BE_MARK);
            text.remove_prefix(2);
        } else {
            bigEndian = options.utf16Order == Utf16Order::Big;
        }
        std::vector<char32_t> units;
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            uint8_t a = static_cast<uint8_t>(text[i]), b = static_cast<uint8_t>(text[i + 1]);
            units.push_back(bigEndian ? char32_t(a) << 8 | b : char32_t(b) << 8 | a);
        }
        size_t end = std::find(units.begin(), units.end(), char32_t{CTRL_Z}) - units.begin();
        notText = whyNotText(units, end, "code unit");
        result.readAs = Encoding::Utf16;
    } else {
        // A Ctrl-Z ends the text, as it does for DOS's own tools.
        std::string_view whole = text;
        text = text.substr(0, text.find(CTRL_Z));
        notText = whyNotText(whole, text.size(), "byte");
        if (!notText.empty() && looksLikeUtf16(whole))
            notText += "; if it is UTF-16, it needs its byte-order mark (FF FE or FE FF) at the start";
        if (options.encoding == Encoding::Auto) {
            if (text.starts_with(BYTE_ORDER_MARK)) {
                result.readAs = Encoding::Utf8;
            } else {
                Choice choice = chooseEncoding(text);
                result.readAs = choice.encoding;
                result.notes = std::move(choice.notes);
            }
        } else {
            result.readAs = options.encoding;
        }
        if (result.readAs == Encoding::Utf8 && text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    if (!notText.empty()) {
        result.notes.clear();
        result.errors.push_back({0, 0, "this does not look like text: " + notText});
        return result;
    }
    uint16_t codePage = options.codePage;
    if (codePage == 0 && result.readAs == Encoding::Cp437) codePage = 437;
    if (codePage != 0) {
        Converter(options, result, bigEndian, codePage).run(text);
        return result;
    }
    // auto: written in 437 while counting; written again in the code page chosen, if another.
    Converter::Census census;
    TextResult first = result;
    Converter(options, first, bigEndian, 437, &census).run(text);
    unsigned losses[code_page::COUNT] = {};
    census.forEach([&](char32_t character, unsigned count) {
        for (unsigned page = 0; page < code_page::COUNT; ++page)
            if (!codePageByte(code_page::NUMBERS[page], character)) losses[page] += count;
    });
    unsigned best = 1;
    for (unsigned page = 2; page < code_page::COUNT; ++page)
        if (losses[page] < losses[best]) best = page;
    unsigned gain = losses[0] - std::min(losses[0], losses[best]);
    if (gain < 3 || uint64_t{gain} * 200 < census.letters) return first;
    // Written again: the records in 437 let go first.
    std::vector<uint8_t>().swap(first.records);
    uint16_t chosen = code_page::NUMBERS[best];
    Converter(options, result, bigEndian, chosen).run(text);
    std::string number = std::to_string(chosen);
    result.notes.push_back({0, 0, "written in code page " + number + " (" + code_page::describe(chosen) + "): code page 437 has no form for " +
                                      std::to_string(losses[0]) + " of the text's characters, " + number + " for " +
                                      std::to_string(losses[best]) + "; a DOS PC shows it after MODE CON CP SELECT=" + number +
                                      "; --codepage 437 keeps code page 437"});
    return result;
}

}  // namespace builder
