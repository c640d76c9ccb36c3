// Writes unicode_tables.cpp, the character data of unicode_tables.h, from Unicode's own
// files and the punctuation fallbacks. Run when pagepak is built:
//   generate_unicode_tables OUT UnicodeData.txt CompositionExclusions.txt DerivedCoreProperties.txt cp437_punctuation.txt
// The output depends on nothing but these files: tables in code point order, no dates.
#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "private/cp437_text_byte.h"
#include "private/nfc.h"

namespace {

struct Character {
    std::string name;
    std::string category;  // general category, such as Lu or Mn
    uint8_t combiningClass = 0;
    std::string tag;                 // "" for a canonical decomposition, else <compat>, <noBreak>, ...
    std::vector<char32_t> mapping;   // the decomposition, empty when there is none
};

struct Span {
    char32_t first, last;
    std::string category;
};

std::map<char32_t, Character> characters;  // every character UnicodeData.txt lists on a line of its own
std::vector<Span> spans;                    // the First/Last ranges (CJK ideographs, Hangul, private use ...)
std::set<char32_t> excluded;                // CompositionExclusions.txt
std::vector<std::pair<char32_t, char32_t>> ignorable;
std::map<char32_t, std::string> punctuation;  // the hand table, as code page 437 bytes
std::string unicodeVersion = "unknown";

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    if (!line.empty() && line.back() == separator) fields.emplace_back();
    return fields;
}

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

char32_t hex(const std::string& text) {
    size_t used = 0;
    unsigned long value = std::stoul(text, &used, 16);
    if (used != text.size() || value > 0x10FFFF) fail("not a code point: '" + text + "'");
    return static_cast<char32_t>(value);
}

std::ifstream open(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    return in;
}

void readUnicodeData(const std::string& path) {
    std::ifstream in = open(path);
    std::string line;
    char32_t rangeStart = 0;
    bool inRange = false;
    while (std::getline(in, line)) {
        std::vector<std::string> f = split(line, ';');
        if (f.size() < 15) fail(path + ": a line of " + std::to_string(f.size()) + " fields: " + line);
        char32_t code = hex(f[0]);
        if (f[1].ends_with(", First>")) {
            rangeStart = code;
            inRange = true;
            continue;
        }
        if (f[1].ends_with(", Last>")) {
            if (!inRange) fail(path + ": a range without its start: " + line);
            spans.push_back({rangeStart, code, f[2]});
            inRange = false;
            continue;
        }
        Character& c = characters[code];
        c.name = f[1];
        c.category = f[2];
        c.combiningClass = static_cast<uint8_t>(std::stoul(f[3]));
        std::istringstream decomposition(f[5]);
        for (std::string part; decomposition >> part;) {
            if (part.front() == '<') c.tag = part;
            else c.mapping.push_back(hex(part));
        }
    }
    if (characters.size() < 30000) fail(path + " holds too few characters");
}

void readExclusions(const std::string& path) {
    std::ifstream in = open(path);
    std::string line;
    std::getline(in, line);
    // "# CompositionExclusions-15.0.0.txt" names the version of the whole set.
    size_t dash = line.find('-'), dot = line.rfind(".txt");
    if (line.starts_with("# CompositionExclusions-") && dot != std::string::npos) unicodeVersion = line.substr(dash + 1, dot - dash - 1);
    do {
        std::string data = trim(line.substr(0, line.find('#')));
        if (!data.empty()) excluded.insert(hex(data));
    } while (std::getline(in, line));
}

void readIgnorable(const std::string& path) {
    std::ifstream in = open(path);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f = split(line.substr(0, line.find('#')), ';');
        if (f.size() != 2 || trim(f[1]) != "Default_Ignorable_Code_Point") continue;
        std::string codes = trim(f[0]);
        size_t dots = codes.find("..");
        if (dots == std::string::npos) ignorable.emplace_back(hex(codes), hex(codes));
        else ignorable.emplace_back(hex(codes.substr(0, dots)), hex(codes.substr(dots + 2)));
    }
    if (ignorable.empty()) fail(path + " names no Default_Ignorable_Code_Point");
}

bool isIgnorable(char32_t c) {
    for (auto [first, last] : ignorable)
        if (c >= first && c <= last) return true;
    return false;
}

// One UTF-8 character of text at at; moves at on.
char32_t nextUtf8(const std::string& text, size_t& at) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text.at(i)); };
    uint8_t lead = byte(at);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) c = c << 6 | (byte(at + i) & 0x3F);
    at += length;
    return c;
}

// The bytes code page 437 shows for a character of the table's right-hand side.
std::optional<uint8_t> byteOf(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
    return builder::textByteFor(c);
}

void readPunctuation(const std::string& path) {
    std::ifstream in = open(path);
    unsigned number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::string where = path + ":" + std::to_string(number) + ": ";
        std::string data = trim(line);
        if (data.empty() || data[0] == '#') continue;
        size_t quote = data.find('"');
        if (quote == std::string::npos) fail(where + "no quoted replacement");
        char32_t code = hex(trim(data.substr(0, quote)));
        std::string replacement;
        size_t at = quote + 1;
        for (;;) {
            if (at >= data.size()) fail(where + "the replacement has no closing quote");
            if (data[at] == '"') break;
            if (data[at] == '\\') ++at;
            char32_t c = nextUtf8(data, at);
            std::optional<uint8_t> byte = byteOf(c);
            if (!byte) fail(where + "the replacement holds a character that code page 437 lacks");
            replacement += static_cast<char>(*byte);
        }
        if (byteOf(code)) fail(where + "code page 437 has this character itself");
        if (!punctuation.emplace(code, replacement).second) fail(where + "a second line for this character");
    }
}

uint8_t combiningClassOf(char32_t c) {
    auto found = characters.find(c);
    return found == characters.end() ? 0 : found->second.combiningClass;
}

const Character* find(char32_t c) {
    auto found = characters.find(c);
    return found == characters.end() ? nullptr : &found->second;
}

// The primary composites, as UAX #15 defines them: canonical pairs, less the exclusions
// and the decompositions that begin with a mark (or belong to one).
std::map<std::pair<char32_t, char32_t>, char32_t> compositions() {
    std::map<std::pair<char32_t, char32_t>, char32_t> pairs;
    for (const auto& [code, c] : characters) {
        if (!c.tag.empty() || c.mapping.size() != 2 || excluded.count(code) != 0) continue;
        if (c.combiningClass != 0 || combiningClassOf(c.mapping[0]) != 0) continue;
        pairs[{c.mapping[0], c.mapping[1]}] = code;
    }
    return pairs;
}

std::map<std::pair<char32_t, char32_t>, char32_t> compositionsByPair;

struct FileData {
    uint8_t combiningClass(char32_t c) const { return combiningClassOf(c); }
    bool decomposition(char32_t c, char32_t& a, char32_t& b) const {
        const Character* found = find(c);
        if (!found || !found->tag.empty() || found->mapping.empty()) return false;
        a = found->mapping[0];
        b = found->mapping.size() > 1 ? found->mapping[1] : 0;
        return true;
    }
    char32_t composition(char32_t a, char32_t b) const {
        auto found = compositionsByPair.find({a, b});
        return found == compositionsByPair.end() ? 0 : found->second;
    }
};

struct Unit {
    char32_t code;
};

std::vector<char32_t> nfcOf(const std::vector<char32_t>& text) {
    std::vector<Unit> units;
    for (char32_t c : text) units.push_back({c});
    nfc::toNfc(FileData{}, units);
    std::vector<char32_t> out;
    for (Unit u : units) out.push_back(u.code);
    return out;
}

std::map<char32_t, std::optional<std::string>> formMemo;

std::optional<std::string> fallback(char32_t c);

// What code page 437 shows for c: its own byte, the hand table's text, nothing for an
// ignorable character, or its fallback.
std::optional<std::string> form(char32_t c) {
    if (std::optional<uint8_t> byte = byteOf(c)) return std::string(1, static_cast<char>(*byte));
    if (c < 0x80) return std::nullopt;  // control characters appear in no decomposition
    auto memo = formMemo.find(c);
    if (memo != formMemo.end()) return memo->second;
    formMemo[c] = std::nullopt;  // a cycle ends without a form
    std::optional<std::string> result = isIgnorable(c) ? std::optional<std::string>("") : fallback(c);
    formMemo[c] = result;
    return result;
}

bool startsWith(const std::string& text, const char* prefix, std::string& rest) {
    std::string p = prefix;
    if (!text.starts_with(p)) return false;
    rest = text.substr(p.size());
    return true;
}

// "LATIN SMALL LETTER L WITH STROKE" is an l, "LATIN CAPITAL LIGATURE OE" is OE.
std::optional<std::string> fromName(const std::string& name) {
    std::string rest;
    bool small;
    if (startsWith(name, "LATIN CAPITAL ", rest)) small = false;
    else if (startsWith(name, "LATIN SMALL ", rest)) small = true;
    else return std::nullopt;
    std::string letters;
    if (startsWith(rest, "LETTER ", rest) && rest.size() > 7 && rest[0] >= 'A' && rest[0] <= 'Z' && rest.substr(1, 6) == " WITH ") {
        letters = rest.substr(0, 1);
    } else if (startsWith(rest, "LIGATURE ", rest) && !rest.empty() && rest.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos) {
        letters = rest;
    } else {
        return std::nullopt;
    }
    if (small)
        for (char& letter : letters) letter = static_cast<char>(letter - 'A' + 'a');
    return letters;
}

std::optional<std::string> fallback(char32_t c) {
    auto hand = punctuation.find(c);
    if (hand != punctuation.end()) return hand->second;
    const Character* ch = find(c);
    if (!ch) return std::nullopt;
    if (!ch->mapping.empty() && ch->tag.empty()) {
        // A letter with marks: as many of its marks as a code page 437 letter carries
        // (U+01D6, u with diaeresis and macron, is 81h), else its base letter. A canonical
        // decomposition starts with its one starter.
        std::vector<char32_t> full;
        std::vector<Unit> units;
        nfc::decompose(FileData{}, Unit{c}, units);
        for (Unit u : units) full.push_back(u.code);
        // Subsets of the marks are tried from the most marks down (U+1EAD, a with dot below
        // and circumflex, is 83h); among as many, the one with the first marks first.
        size_t marks = std::min<size_t>(full.size() - 1, 8);
        for (size_t kept = marks + 1; kept-- > 0;) {
            for (unsigned mask = (1u << marks); mask-- > 0;) {
                if (static_cast<size_t>(__builtin_popcount(mask)) != kept) continue;
                std::vector<char32_t> subset = {full[0]};
                for (size_t i = 0; i < marks; ++i)
                    if (mask & (1u << (marks - 1 - i))) subset.push_back(full[1 + i]);
                std::vector<char32_t> composed = nfcOf(subset);
                if (composed.size() == 1)
                    if (std::optional<uint8_t> byte = builder::textByteFor(composed[0])) return std::string(1, static_cast<char>(*byte));
            }
        }
        const Character* base = find(full[0]);
        if (full[0] < 0x80 || (base && base->category[0] == 'L')) {
            std::optional<std::string> baseForm = form(full[0]);
            if (baseForm && !baseForm->empty()) return baseForm;
        }
        return std::nullopt;
    }
    if (!ch->mapping.empty()) {
        // A compatibility decomposition: the forms of its parts, all of which need one. A
        // part that is a mark (the spacing accents are a blank and a mark) gives none.
        if (ch->tag == "<noBreak>" && ch->mapping == std::vector<char32_t>{0x20}) return form(0xA0);
        std::string joined;
        for (char32_t part : ch->mapping) {
            if (combiningClassOf(part) != 0) return std::nullopt;
            std::optional<std::string> partForm = form(part);
            if (!partForm) return std::nullopt;
            joined += *partForm;
        }
        if (joined.empty()) return std::nullopt;
        return joined;
    }
    return fromName(ch->name);
}

template <class T, class Row>
void writeTable(std::ostream& out, const char* type, const char* name, const char* countName, const std::vector<T>& rows, Row row) {
    out << "const " << type << " " << name << "[] = {\n";
    for (const T& r : rows) out << "    " << row(r) << ",\n";
    out << "};\nconst size_t " << countName << " = " << rows.size() << ";\n\n";
}

std::string hexCode(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(c));
    return buffer;
}

std::vector<std::pair<char32_t, char32_t>> merged(std::vector<std::pair<char32_t, char32_t>> ranges) {
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<char32_t, char32_t>> out;
    for (auto range : ranges) {
        if (!out.empty() && range.first <= out.back().second + 1) out.back().second = std::max(out.back().second, range.second);
        else out.push_back(range);
    }
    return out;
}

void write(const std::string& path) {
    std::ostringstream out;
    out << "// Generated by generate_unicode_tables from Unicode " << unicodeVersion
        << "'s UnicodeData.txt, CompositionExclusions.txt,\n"
           "// DerivedCoreProperties.txt and cp437_punctuation.txt. Do not edit.\n"
           "#include \"text/private/unicode_tables.h\"\n\nnamespace unicode_tables {\n\n";
    out << "const char UNICODE_VERSION[] = \"" << unicodeVersion << "\";\n\n";

    struct ClassRow {
        char32_t first, last;
        unsigned cc;
    };
    std::vector<ClassRow> classes;
    for (const auto& [code, c] : characters) {
        if (c.combiningClass == 0) continue;
        if (!classes.empty() && classes.back().last + 1 == code && classes.back().cc == c.combiningClass) classes.back().last = code;
        else classes.push_back({code, code, c.combiningClass});
    }
    writeTable(out, "ClassRange", "CLASS_RANGES", "CLASS_RANGE_COUNT", classes, [](const ClassRow& r) {
        return "{" + hexCode(r.first) + ", " + hexCode(r.last) + ", " + std::to_string(r.cc) + "}";
    });

    std::vector<std::pair<char32_t, const Character*>> decompositions;
    for (const auto& [code, c] : characters)
        if (c.tag.empty() && !c.mapping.empty()) decompositions.emplace_back(code, &c);
    writeTable(out, "Decomposition", "DECOMPOSITIONS", "DECOMPOSITION_COUNT", decompositions, [](const auto& r) {
        const auto& m = r.second->mapping;
        return "{" + hexCode(r.first) + ", " + hexCode(m[0]) + ", " + (m.size() > 1 ? hexCode(m[1]) : std::string("0")) + "}";
    });

    std::vector<std::pair<std::pair<char32_t, char32_t>, char32_t>> pairs(compositionsByPair.begin(), compositionsByPair.end());
    writeTable(out, "Composition", "COMPOSITIONS", "COMPOSITION_COUNT", pairs, [](const auto& r) {
        return "{" + hexCode(r.first.first) + ", " + hexCode(r.first.second) + ", " + hexCode(r.second) + "}";
    });

    // A fallback for every character that NFC can leave in a text and that code page 437
    // lacks; marks and ignorable characters are left out of the text without one.
    std::string bytes;
    std::map<std::string, size_t> offsets;
    std::vector<std::pair<char32_t, std::pair<size_t, size_t>>> fallbacks;
    for (const auto& [code, c] : characters) {
        if (code < 0x80 || c.combiningClass != 0 || builder::textByteFor(code) || isIgnorable(code)) continue;
        if (nfcOf({code}) != std::vector<char32_t>{code}) continue;
        std::optional<std::string> text = fallback(code);
        if (!text) continue;
        if (text->size() > 255) fail("a fallback of more than 255 bytes");
        auto [place, added] = offsets.emplace(*text, bytes.size());
        if (added) bytes += *text;
        fallbacks.push_back({code, {place->second, text->size()}});
    }
    if (bytes.size() > 0xFFFF) fail("the fallbacks' bytes pass 64 KB");
    writeTable(out, "Fallback", "FALLBACKS", "FALLBACK_COUNT", fallbacks, [](const auto& r) {
        return "{" + hexCode(r.first) + ", " + std::to_string(r.second.first) + ", " + std::to_string(r.second.second) + "}";
    });
    out << "const uint8_t FALLBACK_BYTES[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) out << "\n   ";
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, " 0x%02X,", static_cast<uint8_t>(bytes[i]));
        out << buffer;
    }
    out << "\n    0};\n\n";

    auto rangeRow = [](const std::pair<char32_t, char32_t>& r) { return "{" + hexCode(r.first) + ", " + hexCode(r.second) + "}"; };
    writeTable(out, "Range", "IGNORABLE", "IGNORABLE_COUNT", merged(ignorable), rangeRow);

    std::vector<std::pair<char32_t, char32_t>> visible;
    auto isVisible = [](const std::string& category) { return std::string("LNPS").find(category[0]) != std::string::npos; };
    for (const auto& [code, c] : characters)
        if (isVisible(c.category)) visible.emplace_back(code, code);
    for (const Span& span : spans)
        if (isVisible(span.category)) visible.emplace_back(span.first, span.last);
    writeTable(out, "Range", "VISIBLE", "VISIBLE_COUNT", merged(visible), rangeRow);

    std::vector<std::pair<char32_t, char32_t>> marks;
    for (const auto& [code, c] : characters)
        if (c.category[0] == 'M') marks.emplace_back(code, code);
    for (const Span& span : spans)
        if (span.category[0] == 'M') marks.emplace_back(span.first, span.last);
    writeTable(out, "Range", "MARKS", "MARKS_COUNT", merged(marks), rangeRow);

    std::vector<std::pair<char32_t, char32_t>> letters;
    for (const auto& [code, c] : characters)
        if (c.category[0] == 'L') letters.emplace_back(code, code);
    for (const Span& span : spans)
        if (span.category[0] == 'L') letters.emplace_back(span.first, span.last);
    writeTable(out, "Range", "LETTERS", "LETTER_COUNT", merged(letters), rangeRow);

    // "BOX DRAWINGS DOWN SINGLE AND RIGHT DOUBLE" becomes "BOX DRAWINGS LIGHT DOWN AND RIGHT":
    // the weight of the vertical stroke (DOWN, UP, VERTICAL) for every stroke.
    std::map<std::string, char32_t> byName;
    for (const auto& [code, c] : characters) byName[c.name] = code;
    std::vector<std::pair<char32_t, char32_t>> boxes;
    for (const auto& [code, c] : characters) {
        std::string rest;
        if (!startsWith(c.name, "BOX DRAWINGS ", rest)) continue;
        std::istringstream words(rest);
        std::vector<std::string> w((std::istream_iterator<std::string>(words)), std::istream_iterator<std::string>());
        if (w.size() != 5 || w[2] != "AND" || w[1] == w[4] || (w[1] != "SINGLE" && w[1] != "DOUBLE") || (w[4] != "SINGLE" && w[4] != "DOUBLE"))
            continue;
        bool firstVertical = w[0] == "DOWN" || w[0] == "UP" || w[0] == "VERTICAL";
        std::string weight = (firstVertical ? w[1] : w[4]) == "SINGLE" ? "LIGHT" : "DOUBLE";
        std::string nearest = "BOX DRAWINGS " + weight + " " + w[0] + " AND " + w[3];
        auto found = byName.find(nearest);
        if (found == byName.end()) fail("no character named " + nearest + " for " + c.name);
        boxes.emplace_back(code, found->second);
    }
    if (boxes.size() != 18) fail("expected the 18 mixed box-drawing characters, found " + std::to_string(boxes.size()));
    writeTable(out, "BoxFallback", "BOX_FALLBACKS", "BOX_FALLBACK_COUNT", boxes, rangeRow);

    out << "}  // namespace unicode_tables\n";

    // Written only when it changed, so that a build after an unchanged run compiles nothing.
    std::string text = out.str();
    std::ifstream old(path, std::ios::binary);
    std::string before((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (before == text) return;
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s OUT UnicodeData.txt CompositionExclusions.txt DerivedCoreProperties.txt cp437_punctuation.txt\n",
                     argv[0]);
        return 2;
    }
    try {
        readUnicodeData(argv[2]);
        readExclusions(argv[3]);
        readIgnorable(argv[4]);
        readPunctuation(argv[5]);
        compositionsByPair = compositions();
        write(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_unicode_tables: %s\n", e.what());
        return 1;
    }
    return 0;
}
