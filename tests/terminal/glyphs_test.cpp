// The glyph of a code page 437 byte on this terminal: UTF-8 in a UTF-8 locale, else the
// terminal's line-drawing set where it has one, else ASCII.
#include "platform/native/terminal/glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using terminal::GlyphTable;

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", value);
    return text;
}

TEST(Glyphs, ChosenForTheLocaleAndTheTerminal) {
    // A line-drawing set that selects each VT100 letter with itself (as xterm's), but the
    // horizontal line with R: the terminal's character is what is sent.
    char lineDrawingSet[128] = {};
    for (char letter : std::string("jklmnqtuvwx")) lineDrawingSet[static_cast<unsigned char>(letter)] = letter;
    lineDrawingSet[static_cast<unsigned char>('q')] = 'R';

    struct Case {
        const char* locale;
        bool withSet;
        uint8_t byte;
        std::string bytes;  // what is sent, in the locale's encoding
        char lineDrawing;   // else this, in the line-drawing set
        const char* what;
    };
    const Case cases[] = {
        {"C.UTF-8", true, 'A', "A", 0, "ASCII"},
        {"C.UTF-8", true, 0x00, " ", 0, "NUL: a blank"},
        {"C.UTF-8", true, 0xE1, "\xC3\x9F", 0, "sharp s: two bytes"},
        {"C.UTF-8", true, 0xC9, "\xE2\x95\x94", 0, "double top-left corner: three bytes, not the set"},
        {"C.UTF-8", true, 0x01, "\xE2\x98\xBA", 0, "smiling face, not a control character"},
        {"C.UTF-8", true, 0xFF, "\xC2\xA0", 0, "no-break space"},
        {"C", true, 'A', "A", 0, "ASCII"},
        {"C", true, 0xC4, "", 'R', "horizontal line: the terminal's character for it"},
        {"C", true, 0xC9, "", 'l', "double corner: the single one"},
        {"C", false, 0xC4, "-", 0, "horizontal line without a set: ASCII"},
        {"C", false, 0xC9, "+", 0, "corner without a set: ASCII"},
        {"C", true, 0xB1, ":", 0, "shade the set lacks: ASCII"},
        {"C", true, 0x82, "e", 0, "e acute: its letter"},
        {"C", true, 0xE1, "?", 0, "sharp s: no stand-in"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << c.locale;
        GlyphTable glyphs;
        terminal::chooseGlyphs(glyphs, c.withSet ? lineDrawingSet : nullptr);
        std::string what = std::string(c.what) + " (" + hex(c.byte) + ", " + c.locale + ")";
        EXPECT_EQ(glyphs.lineDrawing[c.byte], c.lineDrawing) << what;
        if (!c.lineDrawing) {
            EXPECT_EQ(std::string(glyphs.bytes[c.byte], glyphs.size[c.byte]), c.bytes) << what;
        }
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace
