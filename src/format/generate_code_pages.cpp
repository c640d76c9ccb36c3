// Writes code_page_tables.cpp, the glyph tables of code_page.h, from glibc's charmaps (the
// gzip files of Debian's locales package). Run when pagepak is built:
//   generate_code_pages OUT_GLYPHS OUT_STAND_INS UnicodeData.txt NUMBER=CHARMAP.gz ...
// in the order of code_page::NUMBERS. 20h-7Eh must be ASCII and 80h-FFh come from the
// charmap; 00h, 01h-1Fh and 7Fh are what a PC's font draws there whatever its code page
// (code page 437's pictures), never the control characters a charmap names. A byte the
// charmap leaves undefined shows U+FFFD. The output depends on nothing but these files.
#include <stdint.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/code_page.h"
#include "format/cp437.h"

namespace {

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

std::string readGzip(const std::string& path) {
    std::string command = "gzip -dc '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) fail("cannot run " + command);
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    if (::pclose(pipe) != 0 || text.empty()) fail("cannot read " + path + " (gzip -dc failed)");
    return text;
}

// The 128 glyphs of 80h-FFh that a charmap's "<Uxxxx> /xNN NAME" lines give.
std::array<char32_t, 128> readCharmap(const std::string& path) {
    std::array<char32_t, 128> high{};
    std::array<bool, 128> seen{};
    std::istringstream in(readGzip(path));
    bool inMap = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "CHARMAP") inMap = true;
        else if (line == "END CHARMAP") inMap = false;
        if (!inMap || !line.starts_with("<U")) continue;
        std::istringstream fields(line);
        std::string code, bytes;
        fields >> code >> bytes;
        if (code.size() < 4 || code.back() != '>' || bytes.size() != 4 || !bytes.starts_with("/x")) continue;
        unsigned long character = std::stoul(code.substr(2, code.size() - 3), nullptr, 16);
        unsigned long byte = std::stoul(bytes.substr(2), nullptr, 16);
        if (byte < 0x20 || byte == 0x7F) continue;
        if (byte < 0x7F) {
            if (character != byte) fail(path + ": byte " + bytes + " is not ASCII");
            continue;
        }
        if (seen[byte - 0x80]) continue;  // the first line for a byte is its glyph
        seen[byte - 0x80] = true;
        high[byte - 0x80] = static_cast<char32_t>(character);
    }
    unsigned defined = 0;
    for (unsigned i = 0; i < 128; ++i) {
        if (!seen[i]) high[i] = 0xFFFD;
        else ++defined;
        if (high[i] > 0xFFFF) fail(path + ": a glyph outside the Basic Multilingual Plane");
    }
    if (defined < 120) fail(path + " maps too few of 80h-FFh");
    return high;
}

// Written only when it changed, so that a build after an unchanged run compiles nothing.
void writeIfChanged(const std::string& path, const std::string& text) {
    std::ifstream old(path, std::ios::binary);
    std::string before((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (before == text) return;
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) fail("cannot write " + path);
}

struct Character {
    std::string name;
    std::vector<char32_t> canonical;  // the canonical decomposition, empty when there is none
};
std::map<char32_t, Character> characters;

void readUnicodeData(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ';');) f.push_back(field);
        if (f.size() < 6) continue;
        Character& c = characters[static_cast<char32_t>(std::stoul(f[0], nullptr, 16))];
        c.name = f[1];
        if (!f[5].empty() && f[5][0] != '<') {
            std::istringstream parts(f[5]);
            for (std::string part; parts >> part;) c.canonical.push_back(static_cast<char32_t>(std::stoul(part, nullptr, 16)));
        }
    }
    if (characters.size() < 30000) fail(path + " holds too few characters");
}

bool strip(std::string& text, const std::string& prefix) {
    if (!text.starts_with(prefix)) return false;
    text.erase(0, prefix.size());
    return true;
}

// An ASCII letter for a letter of Latin, Greek or Cyrillic script, by its name: a Latin
// letter's base letter, a Greek or Cyrillic letter's first Latin letter ("EL" is L), or 0.
char standIn(char32_t glyph) {
    if (glyph < 0x80) return static_cast<char>(glyph);
    auto found = characters.find(glyph);
    if (found == characters.end()) return 0;
    if (!found->second.canonical.empty()) return standIn(found->second.canonical[0]);
    std::string name = found->second.name;
    std::string script;
    for (const char* s : {"LATIN ", "GREEK ", "CYRILLIC "})
        if (strip(name, s)) script = s;
    bool small = strip(name, "SMALL LETTER ");
    if (script.empty() || (!small && !strip(name, "CAPITAL LETTER "))) return 0;
    name = name.substr(0, name.find(" WITH "));
    for (const char* qualifier : {"DOTLESS ", "FINAL ", "SHORT ", "UKRAINIAN ", "BYELORUSSIAN-UKRAINIAN "}) strip(name, qualifier);
    if (name == "HARD SIGN" || name == "SOFT SIGN") return '\'';
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') return 0;
    if (script == "LATIN " && name.size() != 1) return 0;
    char letter = name[0];
    // Cyrillic's EL, EM, EN, ER, ES, EF name their letter second.
    if (script == "CYRILLIC " && name.size() == 2 && name[0] == 'E') letter = name[1];
    else if (script == "CYRILLIC " && name == "IE") letter = 'E';
    return small ? static_cast<char>(letter - 'A' + 'a') : letter;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 + static_cast<int>(code_page::COUNT)) {
        std::fprintf(stderr, "usage: %s OUT_GLYPHS OUT_STAND_INS UnicodeData.txt NUMBER=CHARMAP.gz ... (%u of them)\n", argv[0],
                     code_page::COUNT);
        return 2;
    }
    try {
        readUnicodeData(argv[3]);
        std::ostringstream out, standIns;
        standIns << "// Generated by generate_code_pages from glibc's charmaps and UnicodeData.txt. Do not edit.\n"
                    "#include \"format/code_page.h\"\n\nnamespace code_page {\n\n"
                    "const char ASCII_STAND_INS[COUNT][128] = {\n";
        out << "// Generated by generate_code_pages from glibc's charmaps. Do not edit.\n"
               "#include \"format/code_page.h\"\n\nnamespace code_page {\n\n"
               "const char16_t GLYPHS[COUNT][256] = {\n";
        for (unsigned page = 0; page < code_page::COUNT; ++page) {
            std::string argument = argv[4 + page];
            size_t equals = argument.find('=');
            if (equals == std::string::npos || std::stoul(argument.substr(0, equals)) != code_page::NUMBERS[page])
                fail("argument " + std::to_string(page + 4) + " must be " + std::to_string(code_page::NUMBERS[page]) + "=CHARMAP.gz");
            std::array<char32_t, 128> high = readCharmap(argument.substr(equals + 1));
            std::array<char32_t, 256> glyphs{};
            for (unsigned byte = 0; byte < 256; ++byte) {
                if (byte < 0x20 || byte == 0x7F) glyphs[byte] = cp437::toUnicode(static_cast<uint8_t>(byte));
                else if (byte < 0x7F) glyphs[byte] = byte;
                else glyphs[byte] = high[byte - 0x80];
            }
            if (code_page::NUMBERS[page] == 437)
                for (unsigned byte = 0; byte < 256; ++byte)
                    if (glyphs[byte] != cp437::toUnicode(static_cast<uint8_t>(byte)))
                        fail("the charmap of code page 437 differs from the PC's table at byte " + std::to_string(byte));
            out << "    {  // " << code_page::NUMBERS[page] << "\n";
            for (unsigned byte = 0; byte < 256; ++byte) {
                char entry[16];
                std::snprintf(entry, sizeof entry, "0x%04X,", static_cast<unsigned>(glyphs[byte]));
                out << (byte % 8 == 0 ? "        " : " ") << entry << (byte % 8 == 7 ? "\n" : "");
            }
            out << "    },\n";
            standIns << "    {  // " << code_page::NUMBERS[page] << "\n";
            for (unsigned byte = 0x80; byte < 256; ++byte) {
                char32_t glyph = glyphs[byte];
                // A letter's own, even where code page 437 has the glyph (its Greek letters
                // have none there); else code page 437's stand-in for the glyph, or '?'.
                char letter = standIn(glyph);
                if (letter == 0 && !cp437::fromUnicodeByScan(glyph)) letter = '?';
                char entry[16];
                if (letter == 0) std::snprintf(entry, sizeof entry, "0,");
                else if (letter == '\'' || letter == '\\') std::snprintf(entry, sizeof entry, "'\\%c',", letter);
                else std::snprintf(entry, sizeof entry, "'%c',", letter);
                standIns << (byte % 16 == 0 ? "        " : " ") << entry << (byte % 16 == 15 ? "\n" : "");
            }
            standIns << "    },\n";
        }
        out << "};\n\n}  // namespace code_page\n";
        standIns << "};\n\n}  // namespace code_page\n";

        writeIfChanged(argv[1], out.str());
        writeIfChanged(argv[2], standIns.str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_code_pages: %s\n", e.what());
        return 1;
    }
    return 0;
}
