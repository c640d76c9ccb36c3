// UTF-8 and UTF-16 both ways, at the Windows API's edge: the Windows viewer and pagepak.exe
// work in UTF-8, Windows' wide calls take UTF-16. Built only by mingw-w64.
#pragma once

#include <string>
#include <string_view>

namespace format {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

}  // namespace format
