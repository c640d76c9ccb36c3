// Text at the Windows API's edge: the builder works in UTF-8, Windows' wide calls take
// UTF-16 (format/utf16.h); and the words for Windows' error codes, the same as the Linux builder uses for
// the same causes, whatever the language Windows speaks.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "format/utf16.h"

namespace windows_text {

using format::utf8;
using format::wide;

// The cause for a GetLastError code: "No such file or directory", "Permission denied" ...
// as the C library on Linux says them, or "Windows error N" for a code without words here.
std::string errorText(DWORD code);

}  // namespace windows_text
