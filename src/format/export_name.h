// The name that /f creates: which names the header may hold, checking a given one and
// making the default from the input's name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace format {

// True for a name that DOS creates in the current directory: 1 to 8 characters,
// optionally a dot and 1 to 3 more, each an upper-case letter, a digit or one of
// ! # $ % & ' ( ) - @ ^ _ ` { } ~. No drive, no directory, no "..", and no device name.
bool isBareDosName(std::string_view name);

// True for a name whose part before the dot is one of DOS's device names, in any case:
// CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CLOCK$. DOS opens the device for such
// a name whatever its extension, so it never names a file.
bool isDosDeviceName(std::string_view name);

// The given name upper-cased, when it is a bare DOS 8.3 name; nothing otherwise.
std::optional<std::string> normaliseExportName(std::string_view given);

// The default for an input file: its name's stem cut to 8 characters and its extension to
// 3, upper-cased, characters DOS does not allow (a UTF-8 sequence counts as one) replaced
// by '_', and extension TXT when there is none. "notes/user guide.md" gives "USER_GUI.MD".
std::string exportNameFromInput(std::string_view inputPath);

// A name as it may appear in a message: in quotes, printable ASCII kept, anything else as \xNN.
std::string quoted(std::string_view name);

}  // namespace format
