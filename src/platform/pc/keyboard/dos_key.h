// One key as DOS functions 07h and 08h deliver it: a character, or 00h and then the scan
// code of an extended key. What every host's keyboard code hands the viewer.
#pragma once

#include <stdint.h>

#include <string_view>

namespace pc {

struct DosKey {
    uint8_t count = 0;          // 0: no key; 1: bytes[0] is a character; 2: 00h, then bytes[1]
    uint8_t bytes[2] = {0, 0};

    constexpr bool operator==(const DosKey&) const = default;
    // The bytes as the viewer reads them, one call of function 07h each.
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes), count}; }
};

constexpr DosKey character(uint8_t code) { return DosKey{1, {code, 0}}; }
constexpr DosKey extended(uint8_t scanCode) { return DosKey{2, {0, scanCode}}; }

// Ctrl+Break: the BIOS puts 0000h in the buffer, so DOS delivers 00h 00h (and acts on it
// where it tests for Ctrl-C). No key of the table gives it.
inline constexpr DosKey CTRL_BREAK = extended(0x00);

// The DOS bytes of an INT 16h code (scan code in the high byte, character in the low one).
constexpr DosKey fromBiosCode(uint16_t code) {
    if (code == 0) return DosKey{};
    uint8_t low = static_cast<uint8_t>(code & 0xFF);
    return low != 0 ? character(low) : extended(static_cast<uint8_t>(code >> 8));
}

}  // namespace pc
