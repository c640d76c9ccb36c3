// Text at the Windows API's edge: the builder works in UTF-8, Windows' wide calls take
// UTF-16; and the words for Windows' error codes, the same as the Linux builder uses for
// the same causes, whatever the language Windows speaks.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace windows_text {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

// The cause for a GetLastError code: "No such file or directory", "Permission denied" ...
// as the C library on Linux says them, or "Windows error N" for a code without words here.
std::string errorText(DWORD code);

}  // namespace windows_text
