// Colours that hide the text: the same colour, or a contrast ratio below 3 to 1 in the
// viewers' palette.
#include "colour_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The ratios worked out by hand from the palette (#00A blue, #AAA light grey ...) and the
// guidelines' luminance: black on white is the most there is, one colour on itself the least.
TEST(ColourContrast, RatiosOfThePalette) {
    struct Case {
        uint8_t attribute;
        double ratio;
    };
    const Case cases[] = {
        {0x0F, 21.0}, {0xF0, 21.0}, {0x00, 1.0}, {0x11, 1.0}, {0x1F, 13.29}, {0x17, 5.72},
        {0x71, 5.72}, {0x19, 2.61}, {0x08, 2.82}, {0x78, 3.21}, {0x4E, 7.27}, {0x9F, 5.08},
    };
    for (const Case& c : cases) EXPECT_NEAR(builder::contrastRatio(c.attribute), c.ratio, 0.01) << int(c.attribute);
}

// The builder's luminance of each palette colour, held to the guidelines' formula to the
// last bit: every pair of colours gives the ratio the formula gives.
TEST(ColourContrast, EveryPairAsTheFormulaGivesIt) {
    const uint8_t PALETTE[16][3] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    };
    auto linear = [](uint8_t channel) {
        double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](const uint8_t* rgb) {
        return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
    };
    for (unsigned attribute = 0; attribute < 256; ++attribute) {
        double text = luminance(PALETTE[attribute & 15]), background = luminance(PALETTE[attribute >> 4]);
        double ratio = (std::max(text, background) + 0.05) / (std::min(text, background) + 0.05);
        EXPECT_EQ(builder::contrastRatio(static_cast<uint8_t>(attribute)), ratio) << std::hex << attribute;
    }
}

TEST(ColourContrast, WhatIsHardToRead) {
    struct Case {
        uint8_t attribute;
        const char* warning;  // "" for none
    };
    const Case cases[] = {
        {0x1F, ""},
        {0x78, ""},  // 3.2 to 1: enough
        {0x47, ""},
        {0x11, "colour attribute 11 is blue on blue: the text cannot be seen"},
        {0x00, "colour attribute 00 is black on black: the text cannot be seen"},
        {0xEE, "colour attribute EE is yellow on yellow: the text cannot be seen"},
        {0x19, "colour attribute 19 is light blue on blue, a contrast of 2.6 to 1 (below 3 to 1): the text is hard to read"},
        {0x08, "colour attribute 08 is dark grey on black, a contrast of 2.8 to 1 (below 3 to 1): the text is hard to read"},
        {0x2E, "colour attribute 2E is yellow on green, a contrast of 2.9 to 1 (below 3 to 1): the text is hard to read"},
        {0x7F, "colour attribute 7F is white on light grey, a contrast of 2.3 to 1 (below 3 to 1): the text is hard to read"},
    };
    for (const Case& c : cases) EXPECT_EQ(builder::unreadableColours(c.attribute), c.warning) << int(c.attribute);
}

}  // namespace
