// The glyph for a cell on this terminal, in the document's code page.
//
// In a UTF-8 locale every glyph is shown as its Unicode character. Elsewhere (the C
// locale, Latin-1) non-ASCII characters would come out blank; a visible stand-in is
// better: a line-drawing character of the terminal's alternate set, or plain ASCII.
#pragma once

#include <stdint.h>

namespace terminal {

struct Fallback {
    char ascii;  // the character to show, when lineDrawing is 0
    char lineDrawing;  // else the letter of the VT100 line-drawing character (q: horizontal line)
};

Fallback fallbackFor(uint8_t byte);

// The glyphs of the document's code page for 80h-FFh and their ASCII stand-ins (0: code
// page 437's for the same glyph), which chooseGlyphs takes; code page 437's until set.
void useCodePage(const char16_t* highGlyphs, const char* standIns);

// Per byte, what shows it: its bytes in the locale's encoding, or a
// character of the terminal's line-drawing set.
struct GlyphTable {
    char bytes[256][4] = {};
    uint8_t size[256] = {};
    char lineDrawing[256] = {};  // non-zero: this character, with the line-drawing set selected
};

// The glyphs in the locale of LC_CTYPE. lineDrawingSet: per VT100 line-drawing letter, the
// character that selects it on this terminal; nullptr where it has no set to switch to.
void chooseGlyphs(GlyphTable& glyphs, const char* lineDrawingSet);

}  // namespace terminal
