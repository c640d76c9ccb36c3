// The code page 437 table against glibc's IBM437 and the PC's glyphs for control bytes.
#include "format/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>

namespace {

// What iconv makes of one IBM437 byte, as a UTF-32 character.
char32_t iconvIbm437(uint8_t byte) {
    iconv_t converter = iconv_open("UTF-32LE", "IBM437");
    if (converter == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFF;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = 4;
    size_t done = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1) || outLeft != 0) return 0xFFFFFFFF;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24);
}

TEST(Cp437, PrintableAsciiAndHighHalfAgreeWithIconv) {
    for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte == 0x7F) continue;  // iconv gives DEL there; the PC shows a house
        EXPECT_EQ(static_cast<uint32_t>(cp437::toUnicode(static_cast<uint8_t>(byte))),
                  static_cast<uint32_t>(iconvIbm437(static_cast<uint8_t>(byte))))
            << "byte " << std::hex << byte;
    }
}

TEST(Cp437, ControlBytesShowTheirGlyphs) {
    const char32_t expected[33] = {
        0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
        0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
        0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x2302,
    };
    for (unsigned i = 0; i < 33; ++i) {
        uint8_t byte = static_cast<uint8_t>(i < 32 ? i : 0x7F);
        EXPECT_EQ(static_cast<uint32_t>(cp437::toUnicode(byte)), static_cast<uint32_t>(expected[i]))
            << "byte " << std::hex << unsigned{byte};
    }
}

TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
    for (unsigned byte = 1; byte <= 0xFF; ++byte) {
        auto back = cp437::fromUnicode(cp437::toUnicode(static_cast<uint8_t>(byte)));
        ASSERT_TRUE(back.has_value()) << "byte " << std::hex << byte;
        EXPECT_EQ(*back, byte) << "byte " << std::hex << byte;
    }
    // 00h only looks like a blank; the blank is 20h.
    EXPECT_EQ(cp437::fromUnicode(U' '), uint8_t{0x20});
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
    for (char32_t character : {U'\u0007', U'\u0080', U'\u20AC', U'\u4E2D', U'\uFEFF', U'\U0001F600', U'\u03B2'})
        EXPECT_FALSE(cp437::fromUnicode(character).has_value()) << std::hex << static_cast<uint32_t>(character);
}

// The viewer's look-up through the table gives what the sorted copy gives, for every
// character of the Basic Multilingual Plane and a few beyond it (a 16-bit entry must not
// match a character above U+FFFF by its low bits).
TEST(Cp437, TheScanAgreesWithTheSortedLookUp) {
    for (char32_t character = 0; character < 0x10000; ++character)
        ASSERT_EQ(cp437::fromUnicodeByScan(character), cp437::fromUnicode(character))
            << std::hex << static_cast<uint32_t>(character);
    for (char32_t character : {U'𒔂', U'😀', U'𐀠', U'􀁁'}) {
        EXPECT_FALSE(cp437::fromUnicodeByScan(character).has_value()) << std::hex << static_cast<uint32_t>(character);
        EXPECT_FALSE(cp437::fromUnicode(character).has_value()) << std::hex << static_cast<uint32_t>(character);
    }
}

}  // namespace
