// Which code page 437 byte a character of Unicode text may become: its glyph's byte, but
// never one of the control bytes that act in a DOS text file, at the DOS prompt or on a
// printer, although the PC draws a glyph for each of them.
#pragma once

#include <stdint.h>

#include <optional>

#include "format/cp437.h"

namespace builder {

// 07h bell, 08h backspace, 09h tab, 0Ah line feed, 0Bh vertical tab, 0Ch form feed,
// 0Dh carriage return, 1Ah the end of a DOS text file, 1Bh escape.
constexpr bool isActingControlByte(uint8_t byte) {
    return (byte >= 0x07 && byte <= 0x0D) || byte == 0x1A || byte == 0x1B;
}

inline std::optional<uint8_t> textByteFor(char32_t character) {
    std::optional<uint8_t> byte = cp437::fromUnicode(character);
    if (byte && isActingControlByte(*byte)) return std::nullopt;
    return byte;
}

}  // namespace builder
