// The glyph for a cell on this terminal, in the document's code page.
//
// In a UTF-8 locale every glyph is shown as its Unicode character (each one column wide).
// Elsewhere (the C locale, Latin-1) non-ASCII characters would come out blank or wrong; a
// visible stand-in is better: a line-drawing character of the terminal's alternate set,
// or plain ASCII.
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

// The glyphs for a UTF-8 terminal (utf8) or another. lineDrawingSet: per VT100
// line-drawing letter, the character that selects it on this terminal; nullptr where it
// has no set to switch to.
void chooseGlyphs(GlyphTable& glyphs, bool utf8, const char* lineDrawingSet);

// Whether the locale's name says UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty decides, by its code set ("en_GB.UTF-8", "C.utf8", any case). Only
// the name counts, so a system without locale data (a bare container) still shows UTF-8.
bool utf8LocaleName(const char* lcAll, const char* lcCtype, const char* lang);
// The same for this process's environment.
bool utf8Locale();

}  // namespace terminal
