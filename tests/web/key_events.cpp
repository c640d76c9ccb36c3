// Prints, as JSON, keydowns as a browser gives them for the PC keyboard's keys on a US
// layout, with the bytes DOS delivers for each: the shared key cases and every key of the
// table with every mix of Shift, Ctrl and Alt. key_bytes_test.js holds the page's keyBytes
// to them.
#include <cstdio>
#include <optional>
#include <string>

#include "keyboard/pc_key_cases.h"

namespace {

using key_cases::Press;
using pc::Key;

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string bytesJson(const pc::DosKey& key) {
    if (key.count == 0) return "null";
    std::string out = "[";
    for (unsigned i = 0; i < key.count; ++i) out += (i ? "," : "") + std::to_string(key.bytes[i]);
    return out + "]";
}

// The keys a browser names by their meaning (KeyboardEvent.key is the name of the place).
bool isNamed(const pc::KeyRow& row) {
    return (row.codes[0] & 0xFF) == 0 || row.key == Key::Esc || row.key == Key::Tab || row.key == Key::Backspace ||
           row.key == Key::Enter;
}

// The keydown, or none where a browser cannot tell it from another: Ctrl and Alt with a key
// that types are AltGr to it.
std::optional<std::string> keydown(Press press) {
    const pc::KeyRow& row = *pc::findKey(press.key);
    const bool shift = press.modifiers & pc::SHIFT, ctrl = press.modifiers & pc::CTRL, alt = press.modifiers & pc::ALT;
    if (ctrl && alt && !isNamed(row)) return std::nullopt;
    std::string key;
    if (press.key == Key::Center) key = "Clear";  // the keypad's 5 without NumLock
    else if (isNamed(row)) key = row.name;
    else key = std::string(1, static_cast<char>(row.codes[shift ? 1 : 0] & 0xFF));
    auto flag = [](bool on) { return on ? "true" : "false"; };
    return std::string("{\"key\": ") + quoted(key) + ", \"code\": " + quoted(row.name) +
           ", \"shiftKey\": " + flag(shift) + ", \"ctrlKey\": " + flag(ctrl) + ", \"altKey\": " + flag(alt) + "}";
}

void printCase(std::string& out, const std::string& what, Press press, const pc::DosKey& dos) {
    auto event = keydown(press);
    if (!event) return;
    out += std::string(out.empty() ? "" : ",\n") + "  {\"what\": " + quoted(what) + ", \"event\": " + *event +
           ", \"bytes\": " + bytesJson(dos) + "}";
}

}  // namespace

int main() {
    std::string cases;
    for (const key_cases::BiosCase& c : key_cases::BIOS_CASES) printCase(cases, c.what, c.press, c.dos);
    key_cases::forEveryPress(
        [&](Press press, const pc::DosKey& dos) { printCase(cases, key_cases::describe(press), press, dos); });
    std::printf("{\"cases\": [\n%s\n]}\n", cases.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
