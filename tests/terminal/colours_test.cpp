// Attributes as terminal colours, on every depth; the stand-ins for glyphs, and the glyph
// chosen for a code page 437 byte: UTF-8 in a UTF-8 locale, else the terminal's
// line-drawing set where it has one, else ASCII.
#include "platform/native/terminal/colours.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/native/terminal/glyphs.h"

namespace {

using terminal::ColourDepth;
using terminal::lookFor;
using terminal::pairColours;

// At least two digits, so 7 gives "07h"; used in failure messages only.
std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", value);
    return text;
}

TEST(Colours, PcColourOrderBecomesAnsiOrder) {
    // PC 1 blue, 2 green, 4 red; ANSI 1 red, 2 green, 4 blue. Bit 3 is the bright half.
    const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // The mapping swaps bits 0 and 2 and keeps bits 1 and 3: PC 6 (0110) becomes 3 (0011), and PC
    // 12 (1100) becomes 9 (1001). The unary plus makes the message print a number instead of a
    // character.
    for (uint8_t pc = 0; pc < 16; ++pc) EXPECT_EQ(terminal::terminalColour(pc), expected[pc]) << "PC colour " << +pc;
}

// The base attributes of a white-on-black, a blue and a reverse-video screen.
constexpr uint8_t BASES[] = {0x07, 0x1F, 0x70};

// Sixteen foregrounds times sixteen backgrounds need 256 pairs. The pair numbers depend on the
// base, because the base attribute itself must land on pair 0, so the whole range is checked again
// for each base.
TEST(Colours, EveryAttributeHasItsOwnPairWithSixteenColours) {
    for (uint8_t base : BASES) {
        std::set<short> pairs;
        // The counter is wider than the attribute on purpose: a uint8_t would wrap from 255 to 0
        // and the loop would not end.
        for (unsigned attribute = 0; attribute < 256; ++attribute) {
            std::string what = hex(attribute) + " on base " + hex(base);
            auto look = lookFor(ColourDepth::Sixteen, static_cast<uint8_t>(attribute), base);
            EXPECT_GE(look.pair, 0) << what;
            EXPECT_LT(look.pair, terminal::pairsUsed(ColourDepth::Sixteen)) << what;
            // With a pair for every combination, colour alone carries the attribute and no text
            // effect may be added.
            EXPECT_FALSE(look.bold || look.underline || look.reverse || look.blank) << what;
            // The pair shows the attribute's own foreground and (bright) background.
            auto colours = pairColours(ColourDepth::Sixteen, look.pair, base);
            // The low four bits are the foreground and the high four the background: 1Fh expects
            // 15 on terminal colour 4, the PC's blue 1 in ANSI order.
            EXPECT_EQ(colours.foreground, terminal::terminalColour(static_cast<uint8_t>(attribute & 15))) << what;
            EXPECT_EQ(colours.background, terminal::terminalColour(static_cast<uint8_t>(attribute >> 4))) << what;
            pairs.insert(look.pair);
        }
        // 256 different numbers from 256 attributes mean that no two attributes share a pair.
        EXPECT_EQ(pairs.size(), 256u) << "base " << hex(base);
        // The base is pair 0, the pair curses clears the screen with.
        EXPECT_EQ(lookFor(ColourDepth::Sixteen, base, base).pair, 0) << "base " << hex(base);
    }
}

// Pairs are not counted here, since attributes have to share them: 07h and 0Fh both expect colour
// 7 on 0 and differ only in bold.
TEST(Colours, EightColoursUseBoldForBrightForegrounds) {
    for (uint8_t base : BASES) {
        for (unsigned attribute = 0; attribute < 256; ++attribute) {
            std::string what = hex(attribute) + " on base " + hex(base);
            auto look = lookFor(ColourDepth::Eight, static_cast<uint8_t>(attribute), base);
            EXPECT_GE(look.pair, 0) << what;
            EXPECT_LT(look.pair, terminal::pairsUsed(ColourDepth::Eight)) << what;
            // Bit 3 of the foreground moves into bold, so 1Fh is checked as bold colour 7 on
            // terminal colour 4, and 9Fh gives the same result because its bright background bit
            // is dropped.
            EXPECT_EQ(look.bold, (attribute & 8) != 0) << what;
            auto colours = pairColours(ColourDepth::Eight, look.pair, base);
            EXPECT_EQ(colours.foreground, terminal::terminalColour(static_cast<uint8_t>(attribute & 7))) << what;
            // The bright background is lost: only its low three bits remain.
            EXPECT_EQ(colours.background, terminal::terminalColour(static_cast<uint8_t>((attribute >> 4) & 7))) << what;
        }
        EXPECT_EQ(lookFor(ColourDepth::Eight, base, base).pair, 0) << "base " << hex(base);
    }
}

// The table fixes which rule wins where several could apply. Foreground 1 underlines on black but
// not in 71h, which is reversed instead, and equal colours blank the cell without also reversing
// it, as 77h shows.
TEST(Colours, MonochromeFollowsTheMonochromeAdapter) {
    struct Case {
        uint8_t attribute;
        bool blank, reverse, underline, bold;
        const char* what;
    };
    const Case cases[] = {
        {0x07, false, false, false, false, "normal text"},
        {0x0F, false, false, false, true, "bright text is bold"},
        {0x70, false, true, false, false, "the status line: reverse video"},
        {0x71, false, true, false, false, "background brighter than foreground"},
        {0x01, false, false, true, false, "foreground 1 on black is underlined"},
        {0x09, false, false, true, true, "bright underline"},
        {0x00, true, false, false, false, "black on black shows nothing"},
        {0x77, true, false, false, false, "equal colours show nothing"},
        {0x1F, false, false, false, true, "bright white on blue: bright text"},
        {0x17, false, false, false, false, "light grey on blue: normal text"},
    };
    for (const Case& c : cases) {
        auto look = lookFor(ColourDepth::None, c.attribute, 0x07);
        // Without colours there is only pair 0, so the difference between attributes must come
        // from the four flags.
        EXPECT_EQ(look.pair, 0) << c.what;
        EXPECT_EQ(look.blank, c.blank) << c.what << " (" << hex(c.attribute) << ")";
        EXPECT_EQ(look.reverse, c.reverse) << c.what << " (" << hex(c.attribute) << ")";
        EXPECT_EQ(look.underline, c.underline) << c.what << " (" << hex(c.attribute) << ")";
        EXPECT_EQ(look.bold, c.bold) << c.what << " (" << hex(c.attribute) << ")";
    }
}

// Both numbers count. Sixteen colours need 16 x 16 = 256 pairs and eight need 8 x 8 = 64; a
// terminal with enough colours but too few pairs drops to the next lower depth. The -1 is how
// terminfo reports a number the description does not have.
TEST(Colours, DepthFromTheTerminalsDescription) {
    struct Case {
        int colours, pairs;
        ColourDepth depth;
    };
    const Case cases[] = {
        {256, 65536, ColourDepth::Sixteen},  // xterm-256color, tmux-256color
        {16, 256, ColourDepth::Sixteen},     // xterm-16color
        {16, 64, ColourDepth::Eight},        // too few pairs for every attribute
        {8, 64, ColourDepth::Eight},         // xterm, screen, linux
        {8, 32, ColourDepth::None},
        {-1, -1, ColourDepth::None},         // vt100
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminal::depthFor(c.colours, c.pairs), c.depth) << c.colours << " colours, " << c.pairs << " pairs";
}

// In each row exactly one of the two characters is set: a zero in ascii means that the
// line-drawing letter stands in, and a zero in lineDrawing means that the ASCII character does.
TEST(GlyphFallback, VisibleStandInsOutsideUtf8) {
    struct Case {
        uint8_t byte;
        char ascii, lineDrawing;
        const char* what;
    };
    // The letters are VT100 line-drawing codes, not what a given terminal is sent. Double lines
    // share the letters of single ones, so C4h and CDh both give 'q'.
    const Case cases[] = {
        {'A', 'A', 0, "ASCII as it is"},
        {0x00, ' ', 0, "NUL cells are blank"},
        {0xFF, ' ', 0, "the no-break space"},
        {0xC4, 0, 'q', "single horizontal line"},
        {0xCD, 0, 'q', "double horizontal line"},
        {0xC9, 0, 'l', "double top-left corner"},
        {0xBC, 0, 'j', "double bottom-right corner"},
        {0xB3, 0, 'x', "single vertical line"},
        {0xCE, 0, 'n', "double cross"},
        {0xB1, 0, 'a', "medium shade"},
        {0xDB, 0, '0', "full block"},
        {0x18, 0, '-', "up arrow"},
        {0x19, 0, '.', "down arrow"},
        {0xF8, 0, 'f', "degree sign"},
        {0x82, 'e', 0, "e acute"},
        {0x8E, 'A', 0, "A diaeresis"},
        {0x9A, 'U', 0, "U diaeresis"},
        {0xA4, 'n', 0, "n tilde"},
        {0x03, '?', 0, "heart: no stand-in"},
        {0xE0, '?', 0, "alpha: no stand-in"},
    };
    for (const Case& c : cases) {
        auto fallback = terminal::fallbackFor(c.byte);
        EXPECT_EQ(fallback.ascii, c.ascii) << c.what << " (" << hex(c.byte) << ")";
        EXPECT_EQ(fallback.lineDrawing, c.lineDrawing) << c.what << " (" << hex(c.byte) << ")";
    }
}

TEST(Glyphs, ChosenForTheLocaleAndTheTerminal) {
    // A line-drawing set that selects each VT100 letter with itself (as xterm's), but the
    // horizontal line with R: the terminal's character is what is sent.
    char lineDrawingSet[128] = {};
    for (char letter : std::string("jklmnqtuvwx")) lineDrawingSet[static_cast<unsigned char>(letter)] = letter;
    lineDrawingSet[static_cast<unsigned char>('q')] = 'R';

    struct Case {
        bool utf8;
        bool withSet;
        uint8_t byte;
        std::string bytes;  // what is sent
        char lineDrawing;   // else this, in the line-drawing set
        const char* what;
    };
    const Case cases[] = {
        {true, true, 'A', "A", 0, "ASCII"},
        {true, true, 0x00, " ", 0, "NUL: a blank"},
        {true, true, 0xE1, "\xC3\x9F", 0, "sharp s: two bytes"},
        {true, true, 0xC9, "\xE2\x95\x94", 0, "double top-left corner: three bytes, not the set"},
        {true, true, 0x01, "\xE2\x98\xBA", 0, "smiling face, not a control character"},
        {true, true, 0xFF, "\xC2\xA0", 0, "no-break space"},
        {false, true, 'A', "A", 0, "ASCII"},
        {false, true, 0xC4, "", 'R', "horizontal line: the terminal's character for it"},
        {false, true, 0xC9, "", 'l', "double corner: the single one"},
        {false, false, 0xC4, "-", 0, "horizontal line without a set: ASCII"},
        {false, false, 0xC9, "+", 0, "corner without a set: ASCII"},
        {false, true, 0xB1, ":", 0, "shade the set lacks: ASCII"},
        {false, true, 0x82, "e", 0, "e acute: its letter"},
        {false, true, 0xE1, "?", 0, "sharp s: no stand-in"},
    };
    for (const Case& c : cases) {
        terminal::GlyphTable glyphs;
        terminal::chooseGlyphs(glyphs, c.utf8, c.withSet ? lineDrawingSet : nullptr);
        std::string what = std::string(c.what) + " (" + hex(c.byte) + (c.utf8 ? ", UTF-8)" : ", not UTF-8)");
        EXPECT_EQ(glyphs.lineDrawing[c.byte], c.lineDrawing) << what;
        if (!c.lineDrawing) {
            EXPECT_EQ(std::string(glyphs.bytes[c.byte], glyphs.size[c.byte]), c.bytes) << what;
        }
    }
}

// UTF-8 from the locale's name alone: the first variable set and not empty decides.
TEST(Glyphs, Utf8FromTheLocaleName) {
    struct Case {
        const char *lcAll, *lcCtype, *lang;
        bool utf8;
    };
    const Case cases[] = {
        {nullptr, nullptr, "en_GB.UTF-8", true},
        {nullptr, nullptr, "C.utf8", true},
        {nullptr, nullptr, "de_DE.Utf-8@euro", true},       // any case, a modifier after it
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "POSIX", false},
        {nullptr, nullptr, "en_US", false},                 // no code set: not UTF-8
        {nullptr, nullptr, "de_DE.ISO-8859-1", false},
        {nullptr, nullptr, "en_US.UTF-88", false},          // a code set that only begins like it
        {nullptr, nullptr, "UTF-8", false},                 // a code set only after the dot
        {nullptr, nullptr, nullptr, false},
        {"C", nullptr, "en_GB.UTF-8", false},               // LC_ALL first
        {"", "", "en_GB.UTF-8", true},                      // empty ones do not count
        {nullptr, "C.UTF-8", "C", true},                    // LC_CTYPE before LANG
        {nullptr, "C", "C.UTF-8", false},
        {"en_GB.utf8", "C", "C", true},
    };
    auto shown = [](const char* value) { return value ? "\"" + std::string(value) + "\"" : std::string("unset"); };
    for (const Case& c : cases)
        EXPECT_EQ(terminal::utf8LocaleName(c.lcAll, c.lcCtype, c.lang), c.utf8)
            << "LC_ALL " << shown(c.lcAll) << ", LC_CTYPE " << shown(c.lcCtype) << ", LANG " << shown(c.lang);
}

}  // namespace
