// The PC's 16 colours as every viewer shows them (the web page's palette, a DOS PC's
// adapter), and the contrast of text on a background.
#include "colour_contrast.h"

#include <cmath>
#include <cstdio>

namespace builder {

namespace {

struct Colour {
    uint8_t red, green, blue;
    const char* name;
};

// Dark yellow shows as brown, as on the PC's adapters.
constexpr Colour PALETTE[16] = {
    {0x00, 0x00, 0x00, "black"},        {0x00, 0x00, 0xAA, "blue"},          {0x00, 0xAA, 0x00, "green"},
    {0x00, 0xAA, 0xAA, "cyan"},         {0xAA, 0x00, 0x00, "red"},           {0xAA, 0x00, 0xAA, "magenta"},
    {0xAA, 0x55, 0x00, "brown"},        {0xAA, 0xAA, 0xAA, "light grey"},    {0x55, 0x55, 0x55, "dark grey"},
    {0x55, 0x55, 0xFF, "light blue"},   {0x55, 0xFF, 0x55, "light green"},   {0x55, 0xFF, 0xFF, "light cyan"},
    {0xFF, 0x55, 0x55, "light red"},    {0xFF, 0x55, 0xFF, "light magenta"}, {0xFF, 0xFF, 0x55, "yellow"},
    {0xFF, 0xFF, 0xFF, "white"},
};

// A channel's linear light, as the guidelines work it out from its sRGB value c = channel /
// 255: c / 12.92 up to 0.03928, else ((c + 0.055) / 1.055) to the power 2.4. The palette's
// channels take four values, whose results stand here to the last bit (as hexadecimal
// literals), so that pagepak needs no maths library, which costs every run the time and
// memory of loading it.
double linear(uint8_t channel) {
    switch (channel) {
    case 0x00: return 0.0;
    case 0x55: return 0x1.7416702a539d1p-4;  // 0.0908417...
    case 0xAA: return 0x1.9ba0102864521p-2;  // 0.4019777...
    default: return 1.0;                     // FFh
    }
}

double luminance(const Colour& colour) {
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

}  // namespace

double contrastRatio(uint8_t attribute) {
    double text = luminance(PALETTE[attribute & 15]), background = luminance(PALETTE[attribute >> 4]);
    double lighter = text > background ? text : background, darker = text > background ? background : text;
    return (lighter + 0.05) / (darker + 0.05);
}

std::string unreadableColours(uint8_t attribute) {
    const Colour &text = PALETTE[attribute & 15], &background = PALETTE[attribute >> 4];
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", attribute);
    const std::string what = std::string("colour attribute ") + hex + " is " + text.name + " on " + background.name;
    if ((attribute & 15) == (attribute >> 4)) return what + ": the text cannot be seen";
    double ratio = contrastRatio(attribute);
    if (ratio >= LEAST_CONTRAST) return "";
    // Rounded down, so that a ratio just short of 3 is not shown as 3.0.
    char shown[16];
    std::snprintf(shown, sizeof shown, "%.1f", std::floor(ratio * 10) / 10);
    return what + ", a contrast of " + shown + " to 1 (below 3 to 1): the text is hard to read";
}

}  // namespace builder
