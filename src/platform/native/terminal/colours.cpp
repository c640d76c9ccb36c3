// The pair schemes: attribute 07h is pair 0 (white on black), every pair < 256.
#include "platform/native/terminal/colours.h"

namespace terminal {

namespace {
// PC colour order (bit 0 blue, bit 1 green, bit 2 red) to ANSI (bit 0 red, bit 2 blue).
constexpr short ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

ColourDepth depthFor(int colours, int pairs) {
    if (colours >= 16 && pairs >= 256) return ColourDepth::Sixteen;
    if (colours >= 8 && pairs >= 64) return ColourDepth::Eight;
    return ColourDepth::None;
}

int pairsUsed(ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Sixteen: return 256;
    case ColourDepth::Eight: return 64;
    default: return 0;
    }
}

short terminalColour(uint8_t pcColour) {
    return static_cast<short>(ANSI_OF_PC[pcColour & 7] + (pcColour & 8));
}

// Sixteen: code = (foreground ^ 7) | background << 4, both full PC nibbles (bit 7 of the
// attribute is a bright background: the viewer runs with blinking off). Eight: the same
// on the low three bits of each, code = (foreground ^ 7) | background << 3. The pair is
// the code XOR the base's code: a one-to-one map that sends the base to pair 0 (and,
// with base 07h, is the code itself).
namespace {
int code(ColourDepth depth, uint8_t attribute) {
    int foreground = attribute & 15, background = attribute >> 4;
    if (depth == ColourDepth::Sixteen) return (foreground ^ 7) | background << 4;
    return ((foreground & 7) ^ 7) | (background & 7) << 3;
}
}  // namespace

PairColours pairColours(ColourDepth depth, int pair, uint8_t base) {
    int attributeCode = pair ^ code(depth, base);
    if (depth == ColourDepth::Sixteen)
        return {terminalColour(static_cast<uint8_t>((attributeCode & 15) ^ 7)),
                terminalColour(static_cast<uint8_t>(attributeCode >> 4))};
    return {terminalColour(static_cast<uint8_t>((attributeCode & 7) ^ 7)),
            terminalColour(static_cast<uint8_t>((attributeCode >> 3) & 7))};
}

CellLook lookFor(ColourDepth depth, uint8_t attribute, uint8_t base) {
    CellLook look;
    uint8_t foreground = attribute & 15, background = attribute >> 4;
    switch (depth) {
    case ColourDepth::Sixteen:
        look.pair = static_cast<short>(code(depth, attribute) ^ code(depth, base));
        break;
    case ColourDepth::Eight:
        look.pair = static_cast<short>(code(depth, attribute) ^ code(depth, base));
        look.bold = foreground & 8;
        break;
    case ColourDepth::None: {
        // As a monochrome adapter shows attributes: equal colours are invisible, a
        // background brighter than the foreground (70h) is reverse video, foreground 1
        // on black is underlined, and a bright foreground is bold.
        uint8_t fg = foreground & 7, bg = background & 7;
        if (fg == bg) {
            look.blank = true;
        } else if (bg > fg) {
            look.reverse = true;
        } else if (fg == 1 && bg == 0) {
            look.underline = true;
        }
        look.bold = foreground & 8;
        break;
    }
    }
    return look;
}

void buildLooks(LookTable& table, ColourDepth depth, bool hasBold, bool hasUnderline, bool hasReverse) {
    // The lowest attribute of each look is found through a small hash table of looks.
    constexpr unsigned SLOTS = 512;
    int16_t slot[SLOTS];
    uint32_t slotKey[SLOTS];
    for (int16_t& s : slot) s = -1;
    for (unsigned attribute = 0; attribute < 256; ++attribute) {
        CellLook cell = lookFor(depth, static_cast<uint8_t>(attribute), 0x07);
        Look look;
        look.bold = cell.bold && hasBold;
        look.underline = cell.underline && hasUnderline;
        look.reverse = cell.reverse && hasReverse;
        look.blank = cell.blank;
        if (depth != ColourDepth::None) {
            // With base 07h a look's pair is the attribute's own colour code.
            PairColours colours = pairColours(depth, cell.pair, 0x07);
            look.foreground = colours.foreground;
            look.background = colours.background;
        }
        table.looks[attribute] = look;
        auto key = static_cast<uint32_t>((look.foreground + 1) | (look.background + 1) << 8 | look.bold << 16 |
                                         look.underline << 17 | look.reverse << 18 | look.blank << 19);
        unsigned at = (key * 2654435761u) >> 23;  // 9 bits
        while (slot[at] >= 0 && slotKey[at] != key) at = (at + 1) % SLOTS;
        if (slot[at] < 0) slot[at] = static_cast<int16_t>(attribute), slotKey[at] = key;
        table.sameLook[attribute] = static_cast<uint8_t>(slot[at]);
    }
}

}  // namespace terminal
