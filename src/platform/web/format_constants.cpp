// Prints the document format's numbers and the code page 437 table as JavaScript, so that
// the page's platform layer uses the same definitions as the C++ side.
#include <cstdio>
#include <string>

#include "format/cp437.h"
#include "format/layout.h"

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

int main() {
    std::string table;
    for (unsigned byte = 0; byte < 256; ++byte) {
        char32_t c = cp437::toUnicode(static_cast<uint8_t>(byte));
        if (c == '"' || c == '\\') table += '\\';
        appendUtf8(table, c);
    }
    std::printf("// The glyph of each code page 437 byte, and the header size (from src/format).\n"
                "const CP437 = \"%s\";\n"
                "const HEADER_SIZE = %u;\n",
                table.c_str(), unsigned{layout::HEADER_SIZE});
    return std::fflush(stdout) == 0 ? 0 : 1;
}
