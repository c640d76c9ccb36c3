// The name that /f writes: checking a given one and making the default from the input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace builder {

// The given name upper-cased, when it is a bare DOS 8.3 name; nothing otherwise.
std::optional<std::string> normaliseExportName(std::string_view given);

// The default for an input file: its name's stem cut to 8 characters and its extension to
// 3, upper-cased, characters DOS does not allow (a UTF-8 sequence counts as one) replaced
// by '_', and extension TXT when there is none. "notes/user guide.md" gives "USER_GUI.MD".
std::string exportNameFromInput(std::string_view inputPath);

}  // namespace builder
