// The glyphs of the locale, and stand-ins where it has none: box drawing by shape,
// accented letters by their base letter.
#include "platform/native/terminal/glyphs.h"

#include <string.h>

#include <string_view>

#include "format/cp437.h"
#include "format/utf8.h"
#include "platform/native/terminal/system_calls.h"

namespace terminal {

namespace {

// Code page 437 bytes grouped by the VT100 line-drawing character that looks like them;
// double and mixed lines fall back to the single line of the same shape.
struct LineGroup {
    char letter;
    char bytes[7];  // NUL-terminated; in the entry, so that the table holds no pointers
};
constexpr LineGroup LINE_GROUPS[] = {
    {'q', "\xC4\xCD"},                  // horizontal
    {'x', "\xB3\xBA"},                  // vertical
    {'l', "\xDA\xC9\xD5\xD6"},          // top-left corner
    {'k', "\xBF\xBB\xB8\xB7"},          // top-right corner
    {'m', "\xC0\xC8\xD4\xD3"},          // bottom-left corner
    {'j', "\xD9\xBC\xBE\xBD"},          // bottom-right corner
    {'t', "\xC3\xCC\xC6\xC7"},          // tee pointing right
    {'u', "\xB4\xB9\xB5\xB6"},          // tee pointing left
    {'v', "\xC1\xCA\xCF\xD0"},          // tee pointing up
    {'w', "\xC2\xCB\xD1\xD2"},          // tee pointing down
    {'n', "\xC5\xCE\xD7\xD8"},          // cross
    {'a', "\xB0\xB1\xB2"},              // shades
    {'0', "\xDB\xDC\xDD\xDE\xDF\xFE"},  // blocks
    {'-', "\x18\x1E"},                  // up arrow, up triangle
    {'.', "\x19\x1F"},                  // down
    {'+', "\x1A\x10"},                  // right
    {',', "\x1B\x11"},                  // left
    {'`', "\x04"},                      // diamond
    {'~', "\x07\xF9\xFA"},              // bullets
    {'f', "\xF8"},                      // degree
    {'g', "\xF1"},                      // plus-minus
    {'y', "\xF3"},                      // less or equal
    {'z', "\xF2"},                      // greater or equal
    {'{', "\xE3"},                      // pi
    {'}', "\x9C"},                      // pound sign
};

// 80h to A5h: the accented letters, by their base letter.
constexpr std::string_view ACCENTED =
    "CueaaaaceeeiiiAA"  // 80h
    "EaAooouuyOU";      // 90h to 9Ah
constexpr std::string_view ACCENTED_A0 = "aiounN";  // A0h to A5h

// ncurses' stand-ins for the VT100 line-drawing letters where a terminal has none.
char asciiForLineDrawing(char letter) {
    switch (letter) {
    case 'q': case 'p': case 'r': return '-';
    case 'x': return '|';
    case '-': return '^';
    case '.': return 'v';
    case ',': case 'y': return '<';
    case '+': case 'z': return '>';
    case 'a': return ':';
    case 'f': return '\'';
    case 'g': case 'h': case 'i': case '0': return '#';
    case '~': return 'o';
    case '{': return '*';
    case '|': return '!';
    case '}': return 'f';
    case 'o': return '~';
    case 's': return '_';
    default: return '+';  // corners, tees, cross, diamond
    }
}

// The document's code page above 7Fh; null for code page 437.
const char16_t* documentGlyphs = nullptr;
const char* documentStandIns = nullptr;

char32_t glyphOf(uint8_t byte) {
    return documentGlyphs && byte >= 0x80 ? documentGlyphs[byte - 0x80] : cp437::toUnicode(byte);
}

// A stand-in for a byte of the document's code page: its own ASCII letter, else code page
// 437's for the same glyph.
Fallback codePageFallback(uint8_t byte) {
    if (byte < 0x80 || !documentGlyphs) return fallbackFor(byte);
    char letter = documentStandIns[byte - 0x80];
    if (letter != 0) return {letter, 0};
    auto same = cp437::fromUnicodeByScan(documentGlyphs[byte - 0x80]);
    return same ? fallbackFor(*same) : Fallback{'?', 0};
}

}  // namespace

void useCodePage(const char16_t* highGlyphs, const char* standIns) {
    documentGlyphs = highGlyphs;
    documentStandIns = standIns;
}

Fallback fallbackFor(uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) return {static_cast<char>(byte), 0};
    if (byte == 0x00 || byte == 0xFF) return {' ', 0};
    for (const LineGroup& group : LINE_GROUPS)
        if (strchr(group.bytes, byte))  // byte is no NUL here
            return {0, group.letter};
    if (byte >= 0x80 && byte < 0x80 + ACCENTED.size()) return {ACCENTED[byte - 0x80], 0};
    if (byte >= 0xA0 && byte < 0xA0 + ACCENTED_A0.size()) return {ACCENTED_A0[byte - 0xA0], 0};
    return {'?', 0};
}

// In a UTF-8 locale every glyph is its Unicode character; elsewhere ASCII is itself and
// the rest get a visible stand-in.
void chooseGlyphs(GlyphTable& glyphs, bool utf8, const char* lineDrawingSet) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        glyphs.lineDrawing[byte] = 0;
        if (utf8) {
            char32_t unicode = glyphOf(static_cast<uint8_t>(byte));
            glyphs.size[byte] = static_cast<uint8_t>(format::encodeUtf8(unicode, glyphs.bytes[byte]));
            continue;
        }
        Fallback fallback = codePageFallback(static_cast<uint8_t>(byte));
        char shown = fallback.ascii ? fallback.ascii : ' ';
        if (fallback.lineDrawing) {
            char terminalCharacter = lineDrawingSet ? lineDrawingSet[static_cast<unsigned char>(fallback.lineDrawing)] : 0;
            if (terminalCharacter) glyphs.lineDrawing[byte] = terminalCharacter;
            else shown = asciiForLineDrawing(fallback.lineDrawing);
        }
        glyphs.bytes[byte][0] = shown;
        glyphs.size[byte] = 1;
    }
}

bool utf8LocaleName(const char* lcAll, const char* lcCtype, const char* lang) {
    const char* name = lcAll && *lcAll ? lcAll : lcCtype && *lcCtype ? lcCtype : lang;
    // language_territory.codeset@modifier
    const char* codeset = name ? strchr(name, '.') : nullptr;
    if (!codeset) return false;
    char folded[6];
    unsigned size = 0;
    for (const char* at = codeset + 1; *at && *at != '@'; ++at) {
        if (size == sizeof folded) return false;
        folded[size++] = *at >= 'A' && *at <= 'Z' ? static_cast<char>(*at - 'A' + 'a') : *at;
    }
    return (size == 5 && memcmp(folded, "utf-8", 5) == 0) || (size == 4 && memcmp(folded, "utf8", 4) == 0);
}

bool utf8Locale() {
    return utf8LocaleName(system::environmentValue("LC_ALL"), system::environmentValue("LC_CTYPE"),
                          system::environmentValue("LANG"));
}

}  // namespace terminal
