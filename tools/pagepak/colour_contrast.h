// Whether a colour attribute can be read: text and background as the viewers show the PC's
// 16 colours, and the contrast ratio between them.
#pragma once

#include <stdint.h>

#include <string>

namespace builder {

// The contrast ratio of the attribute's foreground on its background, from 1 (the same
// colour) to 21 (white on black), with relative luminance as the web's accessibility
// guidelines compute it from sRGB. Bit 7 is a bright background: the viewers switch
// blinking off.
double contrastRatio(uint8_t attribute);

// The most legible contrast that still draws a warning: below 3 to 1, text is hard to make out.
constexpr double LEAST_CONTRAST = 3.0;

// Why text in this attribute is hard to read, or "" when it is not.
std::string unreadableColours(uint8_t attribute);

}  // namespace builder
