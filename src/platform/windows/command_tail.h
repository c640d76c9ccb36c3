// The command tail that DOS would have put in the program segment prefix, made from the
// command line Windows gives the program. Free of windows.h: tested on any host.
#pragma once

#include <stdint.h>

#include <array>
#include <string_view>

namespace windows_tail {

// PSP offsets 80h to FFh: the count byte, the characters after the program's name as they
// were typed (the blank before the first argument included, as COMMAND.COM leaves it),
// then CR. Characters that code page 437 lacks become '?'; at most 126 are kept.
std::array<uint8_t, 128> commandTail(std::u16string_view commandLine);

}  // namespace windows_tail
