// The description in a Windows viewer's version resource: found through the PE file's
// resource directory, set to a document's title in the copy the builder writes, read back
// by --info.
//
// The viewer is built with a FileDescription of a fixed number of UTF-16 units, its text
// padded with blanks (src/platform/windows/resources/windows_resources.cmake): room that
// the builder fills with the title, the resource then made as short as a resource compiler
// would make it for that text. The file keeps its size and its layout; only the version
// resource's bytes and its size in the resource directory change. The builder does this
// while it writes the document, before anyone signs the file.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace windows_resources {

// Where the FileDescription value lies in the file and how many UTF-16 units it holds, its
// terminating zero included; error says why there is none.
struct DescriptionField {
    size_t offset = 0;
    size_t units = 0;
    std::string error;
};
DescriptionField findDescription(std::span<const uint8_t> file);

// The FileDescription set to text, cut to the room the field has (its units less the
// zero; never inside a surrogate pair). Empty, or why the file has no field to fill.
// isMark, where given, tells the marks that belong to the character before them (accents):
// the cut takes a character and its marks together.
std::string fillDescription(std::vector<uint8_t>& file, std::u16string_view text, bool (*isMark)(char32_t) = nullptr);

// The FileDescription as UTF-8, or the error: none, or not one string and its zero.
struct Description {
    std::string text;
    std::string error;
};
Description readDescription(std::span<const uint8_t> file);

}  // namespace windows_resources
