// The Windows target's container: the viewer's PE file, the title field, then the document
// block and the trailer as in container.h, and, once the file has been signed, its
// Authenticode signature behind them.
//
// The title field lies right in front of the block, so that the block and the trailer are
// the same as every container's: the title's UTF-8 bytes, their count (u16, little-endian)
// and TITLE_MAGIC. Found from the block's place, which the trailer gives.
#pragma once

#include <stdint.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/container.h"

namespace format {

// The code page field lies in front of the title field: the glyphs of 80h-FFh (128 u16,
// little-endian), the code page's number (u16, little-endian) and CODE_PAGE_MAGIC, so that
// the viewer carries no table of its own. A document made before has none and is code page 437.
constexpr std::array<uint8_t, 8> CODE_PAGE_MAGIC = {'P', 'A', 'G', 'E', 'C', 'P', 'G', 0x01};
constexpr size_t CODE_PAGE_GLYPHS_SIZE = 2 * 128;
constexpr size_t CODE_PAGE_FIELD_SIZE = CODE_PAGE_GLYPHS_SIZE + 2 + CODE_PAGE_MAGIC.size();
constexpr std::array<uint8_t, 8> TITLE_MAGIC = {'P', 'A', 'G', 'E', 'T', 'I', 'T', 0x01};
constexpr size_t MAX_TITLE_SIZE = 1024;  // bytes of UTF-8
constexpr size_t TITLE_FIELD_END_SIZE = 2 + TITLE_MAGIC.size();

// The viewer, the code page field (left out for code page 437, as documents were made before
// it), the title field (the title cut to MAX_TITLE_SIZE bytes), the header, the records and
// the trailer.
std::vector<uint8_t> appendWindowsDocument(std::span<const uint8_t> viewer, std::string_view title,
                                           std::span<const uint8_t> header, std::span<const uint8_t> records,
                                           uint16_t codePage = 437);

// The code page of the document; 437 when the file has no code page field. glyphs, when
// given, receives the field's glyphs of 80h-FFh (left alone for 437).
uint16_t windowsDocumentCodePage(const FileBytes& file, char16_t (*glyphs)[128] = nullptr);

// The title in front of the block; "" when the file has no sound block or no title field.
std::string windowsDocumentTitle(const FileBytes& file);
std::string windowsDocumentTitle(std::span<const uint8_t> file);

// Where the container ends: the file's end, or, in a signed file, the start of the
// certificate table that the PE header's security entry places at the end of the file
// (less the zero bytes a signing tool puts before it to align it to 8).
uint64_t windowsContainerEnd(const FileBytes& file);

// checkContainer on the file up to that end.
CheckResult checkWindowsContainer(const FileBytes& file);
CheckResult checkWindowsContainer(std::span<const uint8_t> file);

}  // namespace format
