// What stands in for a code page 437 glyph where the locale cannot show it.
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

}  // namespace terminal
