// Prints the document format's numbers, the export-name rule's characters and device names
// and the code page 437 table as a JavaScript module, so that the page's platform layer
// uses the same definitions as the C++ side.
#include <cstdio>
#include <string>

#include "format/cp437.h"
#include "format/utf8.h"
#include "format/export_name.h"
#include "format/layout.h"

namespace {

using format::appendUtf8;

// A JavaScript string literal of these characters.
void appendString(std::string& out, char32_t c) {
    if (c == '"' || c == '\\') out += '\\';
    appendUtf8(out, c);
}

}  // namespace

int main() {
    std::string table;
    for (unsigned byte = 0; byte < 256; ++byte) appendString(table, cp437::toUnicode(static_cast<uint8_t>(byte)));
    std::string nameCharacters;
    for (unsigned byte = 1; byte < 128; ++byte)
        if (format::isDosNameCharacter(static_cast<char>(byte))) appendString(nameCharacters, byte);
    // The device names between blanks, which none holds: the page's script is shorter so.
    std::string devices;
    for (std::string_view device : format::DOS_DEVICE_NAMES) {
        if (!devices.empty()) devices += ' ';
        for (char c : device) appendString(devices, static_cast<unsigned char>(c));
    }
    std::printf("// The glyph of each code page 437 byte, the document block's layout and the export-name\n"
                "// rule (from src/format).\n"
                "export const CP437 = \"%s\";\n"
                "export const HEADER_SIZE = %u, LINE_COUNT_OFFSET = %u, EXPORT_NAME_OFFSET = %u, EXPORT_NAME_SIZE = %u;\n"
                "export const MAX_LINE_COUNT = %u, MAX_LINE_LENGTH = %u, PAGE_LINES = %u;\n"
                "export const DOS_NAME_CHARACTERS = \"%s\", DOS_BASE_LENGTH = %zu, DOS_EXTENSION_LENGTH = %zu;\n"
                "export const DOS_DEVICE_NAMES = \"%s\".split(\" \");\n",
                table.c_str(), unsigned{layout::HEADER_SIZE}, unsigned{layout::LINE_COUNT_OFFSET},
                unsigned{layout::EXPORT_NAME_OFFSET}, unsigned{layout::EXPORT_NAME_SIZE},
                unsigned{layout::MAX_LINE_COUNT}, unsigned{layout::MAX_LINE_LENGTH}, unsigned{layout::PAGE_LINES},
                nameCharacters.c_str(),
                format::DOS_BASE_LENGTH, format::DOS_EXTENSION_LENGTH, devices.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
