// The code page 437 table: 20h-7Eh ASCII, 80h-FFh the PC glyphs, 01h-1Fh and 7Fh the
// pictures the PC's character generator shows for the control bytes.
#include "format/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cp437 {

namespace {

// The pictures of 00h-1Fh, then 7Fh's, then the glyphs of 80h-FFh; 20h-7Eh are ASCII and
// take no room (the native viewer carries this table). Every glyph lies in the Basic
// Multilingual Plane: 16 bits an entry.
constexpr unsigned ASCII_FIRST = 0x20, ASCII_END = 0x7F;
constexpr unsigned ASCII_COUNT = ASCII_END - ASCII_FIRST;
// clang-format off
constexpr char16_t PICTURES[256 - ASCII_COUNT] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h
    0x2302,                                                          // 7Fh
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    // E1h is the sharp s (drawn like a beta), E6h the micro sign, EEh a small epsilon,
    // F9h the bullet operator and FAh the middle dot: tables that differ here are wrong.
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};
// clang-format on

// The byte whose glyph is PICTURES[place].
constexpr uint8_t byteOfPicture(unsigned place) {
    return static_cast<uint8_t>(place < ASCII_FIRST ? place : place + ASCII_COUNT);
}

constexpr char16_t glyphOf(uint8_t byte) {
    if (byte >= ASCII_FIRST && byte < ASCII_END) return byte;
    return PICTURES[byte < ASCII_FIRST ? byte : byte - ASCII_COUNT];
}

// The same table sorted by character, for the way back. 00h is left out: its blank
// belongs to 20h.
constexpr std::array<std::pair<char16_t, uint8_t>, 255> BY_CHARACTER = [] {
    std::array<std::pair<char16_t, uint8_t>, 255> sorted{};
    for (unsigned i = 1; i < 256; ++i) sorted[i - 1] = {glyphOf(static_cast<uint8_t>(i)), static_cast<uint8_t>(i)};
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}();

}  // namespace

char32_t toUnicode(uint8_t byte) { return glyphOf(byte); }

std::optional<uint8_t> fromUnicode(char32_t character) {
    auto found = std::lower_bound(BY_CHARACTER.begin(), BY_CHARACTER.end(), character,
                                  [](const auto& entry, char32_t c) { return entry.first < c; });
    if (found == BY_CHARACTER.end() || found->first != character) return std::nullopt;
    return found->second;
}

std::optional<uint8_t> fromUnicodeByScan(char32_t character) {
    if (character >= ASCII_FIRST && character < ASCII_END) return static_cast<uint8_t>(character);
    for (unsigned place = 1; place < sizeof PICTURES / sizeof PICTURES[0]; ++place)
        if (PICTURES[place] == character) return byteOfPicture(place);
    return std::nullopt;
}

}  // namespace cp437
