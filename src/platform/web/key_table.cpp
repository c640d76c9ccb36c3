// Prints the PC keyboard's table as JavaScript, so that the page turns keys into the same
// bytes as the other targets: for each key, by the name a browser gives its place, what DOS
// delivers for it alone, with Shift, with Ctrl and with Alt (null: nothing).
//
// The page carries the table in few bytes: each key's four columns are four characters of a
// string, the character a key types as itself (printable ASCII but the quote and the
// backslash) or as U+0100 plus its code, U+0200 plus the scan code of an extended key (00h
// first), U+0410 for nothing (a letter, which no normalization joins to the character
// before it); the module turns them back into byte arrays when it loads.
#include <cstdio>
#include <string>

#include "format/utf8.h"
#include "platform/pc/keyboard/keys.h"

namespace {

constexpr char32_t CHARACTER = 0x100, EXTENDED = 0x200, NOTHING = 0x410;

char32_t codeOf(const pc::DosKey& key) {
    if (key.count == 0) return NOTHING;
    if (key.count == 2) return EXTENDED + key.bytes[1];
    char32_t c = key.bytes[0];
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\' ? c : CHARACTER + c;
}

}  // namespace

int main() {
    static constexpr unsigned COLUMNS[] = {0, pc::SHIFT, pc::CTRL, pc::ALT};
    std::string table;
    for (const pc::KeyRow& row : pc::KEY_TABLE) {
        table += std::string(table.empty() ? "" : ", ") + row.name + ": \"";
        for (unsigned column : COLUMNS) format::appendUtf8(table, codeOf(pc::press(row.key, column)));
        table += '"';
    }
    std::printf("// The PC's keys (from src/platform/pc/keyboard): by the name a browser gives the key's\n"
                "// place, the bytes DOS delivers for it alone, with Shift, with Ctrl and with Alt.\n"
                "const CODES = {%s};\n"
                "const bytes = (c) => (c >= %u ? null : c >= %u ? [0, c - %u] : [c & 0xFF]);\n"
                "export const PC_KEYS = Object.fromEntries(Object.entries(CODES).map(([name, codes]) =>\n"
                "  [name, [...codes].map((c) => bytes(c.charCodeAt(0)))]));\n",
                table.c_str(), unsigned{NOTHING}, unsigned{EXTENDED}, unsigned{EXTENDED});
    return std::fflush(stdout) == 0 ? 0 : 1;
}
