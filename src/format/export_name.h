// The name that /f creates: which names the header may hold, checking a given one and
// making the default from the input's name.
#pragma once

#include <stddef.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "format/message.h"

namespace format {

// The longest base name and extension of a DOS name.
constexpr size_t DOS_BASE_LENGTH = 8;
constexpr size_t DOS_EXTENSION_LENGTH = 3;

// The device names of DOS and of the Windows console. Each opens the device for such a
// name whatever its extension, so it never names a file: DOS has CON to LPT9 and CLOCK$,
// and its drivers add their own: CONFIG$ (DOS's own at start-up), EMMXXXX0 (the expanded
// memory manager, EMM386 or DOSBox's EMS) and XMSXXXX0 (HIMEM's extended memory), where
// /f and a program of that name fail alike; Windows adds COM0, LPT0 and the console's own
// CONIN$ and CONOUT$, where a Windows document's /f would fail.
// Held as arrays, so that the table holds no pointers to relocate.
constexpr char DOS_DEVICE_NAMES[][9] = {
    "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "CONIN$", "CONOUT$", "COM0",     "COM1",     "COM2",
    "COM3", "COM4", "COM5", "COM6", "COM7",   "COM8",   "COM9",    "LPT0",     "LPT1",     "LPT2",
    "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",   "LPT8",   "LPT9",    "CONFIG$",  "EMMXXXX0", "XMSXXXX0"};

// True for a character a DOS name may hold: an upper-case letter, a digit or one of
// ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool isDosNameCharacter(char c);

// True for a name that DOS creates in the current directory: 1 to 8 characters,
// optionally a dot and 1 to 3 more, each one that isDosNameCharacter accepts. No drive,
// no directory, no "..", and no device name.
bool isBareDosName(std::string_view name);

// True for a name whose part before the dot is one of DOS_DEVICE_NAMES, in any case.
bool isDosDeviceName(std::string_view name);

// The given name upper-cased, when it is a bare DOS 8.3 name; nothing otherwise.
std::optional<std::string> normaliseExportName(std::string_view given);

// The default for an input file: its name's stem cut to 8 characters and its extension to
// 3, upper-cased, characters DOS does not allow (a UTF-8 sequence counts as one) replaced
// by '_', and extension TXT when there is none. "notes/user guide.md" gives "USER_GUI.MD".
std::string exportNameFromInput(std::string_view inputPath);

// True when two file names are one where the file system ignores case (Windows, macOS,
// DOSBox or Wine on their folders): equal but for the case of ASCII letters.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The export name, unless it is one of the taken file names where case is ignored: then
// its base cut to 6 characters with "_F" added, or "_G" or "_H" where that is taken too
// (MANUAL.TXT beside manual.txt becomes MANUAL_F.TXT). /f writes in the folder the
// document runs in, which is often the author's, beside the input and the document
// itself: it must replace neither.
std::string exportNameBesides(std::string_view name, std::initializer_list<std::string_view> taken);

// A name as it may appear in a message: in quotes, printable ASCII kept, anything else as \xNN.
std::string quoted(std::string_view name);
// The same, behind the message's text.
void appendQuoted(Message& message, std::string_view name);

}  // namespace format
