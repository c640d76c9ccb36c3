// Splitting the program's name off the Windows command line as the C runtime does, and
// keeping the rest exactly as typed.
#include "platform/windows/command_tail.h"

#include <optional>

#include "format/cp437.h"

namespace windows_tail {

std::array<uint8_t, 128> commandTail(std::u16string_view commandLine) {
    // The program's name ends at the closing quote when it begins with one (a quoted name
    // may hold blanks), otherwise at the first blank or tab.
    size_t end = 0;
    if (!commandLine.empty() && commandLine[0] == u'"') {
        end = commandLine.find(u'"', 1);
        end = end == std::u16string_view::npos ? commandLine.size() : end + 1;
    } else {
        while (end < commandLine.size() && commandLine[end] != u' ' && commandLine[end] != u'\t') ++end;
    }
    std::u16string_view rest = commandLine.substr(end);

    constexpr size_t MAX_TAIL = 126;
    std::array<uint8_t, 128> tail{};
    size_t count = 0;
    for (size_t i = 0; i < rest.size() && count < MAX_TAIL; ++i) {
        char16_t c = rest[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < rest.size()) ++i;  // one character, two units
        auto byte = c < 0x80 ? std::optional<uint8_t>(static_cast<uint8_t>(c)) : cp437::fromUnicode(c);
        tail[1 + count++] = byte ? *byte : '?';
    }
    tail[0] = static_cast<uint8_t>(count);
    tail[1 + count] = 0x0D;
    return tail;
}

}  // namespace windows_tail
