// Prints the PC keyboard's table as JavaScript, so that the page turns keys into the same
// bytes as the other targets: for each key, by the name a browser gives its place, what DOS
// delivers for it alone, with Shift, with Ctrl and with Alt (null: nothing).
#include <cstdio>
#include <string>

#include "platform/pc/keyboard/keys.h"

namespace {

std::string bytesOf(const pc::DosKey& key) {
    if (key.count == 0) return "null";
    char text[16];
    if (key.count == 1) std::snprintf(text, sizeof text, "[0x%02X]", key.bytes[0]);
    else std::snprintf(text, sizeof text, "[0, 0x%02X]", key.bytes[1]);
    return text;
}

}  // namespace

int main() {
    static constexpr unsigned COLUMNS[] = {0, pc::SHIFT, pc::CTRL, pc::ALT};
    std::printf("// The PC's keys (from src/platform/pc/keyboard): by the name a browser gives the key's\n"
                "// place, the bytes DOS delivers for it alone, with Shift, with Ctrl and with Alt.\n"
                "export const PC_KEYS = {\n");
    for (const pc::KeyRow& row : pc::KEY_TABLE) {
        std::string line = std::string("  ") + row.name + ": [";
        for (unsigned column = 0; column < 4; ++column)
            line += (column ? ", " : "") + bytesOf(pc::press(row.key, COLUMNS[column]));
        std::printf("%s],\n", line.c_str());
    }
    std::printf("};\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
}
