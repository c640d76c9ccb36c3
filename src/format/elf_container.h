// The container of the native Linux viewer: the viewer's ELF executable with the document
// block (header and records) as the contents of a section of its own, ".pagepak". strip
// and objcopy --strip-all keep every section they do not know, with its bytes together in
// one place; bytes appended behind the last section would be dropped. The viewer is built
// with a one-byte placeholder there (a linker drops an empty section); the builder points
// the section at the block, and the loader finds it through the section headers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <span>
#include <string>
#include <vector>

#include "format/block.h"
#include "format/container.h"

namespace format {

constexpr char DOCUMENT_SECTION[] = ".pagepak";

// The code page of the document's bytes, in a section of its own that the viewer carries
// (loaded with the program) and the builder overwrites in place: the number (u16,
// little-endian), the glyphs of 80h-FFh (128 u16, little-endian), then for each of them an
// ASCII stand-in for terminals that cannot show it (0: code page 437's for the same glyph).
// The viewer's own copy holds zeros, which stand for code page 437. A viewer made before
// knows nothing of the section; a document made before has none and is 437.
constexpr char CODE_PAGE_SECTION[] = ".pagepak.codepage";
constexpr size_t CODE_PAGE_GLYPHS_AT = 2, CODE_PAGE_STAND_INS_AT = 2 + 2 * 128;
constexpr size_t CODE_PAGE_SECTION_SIZE = CODE_PAGE_STAND_INS_AT + 128;

struct ElfContainer {
    std::vector<uint8_t> bytes;
    std::string error;  // set when the executable cannot take the block
};

// The executable (32- or 64-bit little-endian ELF with a .pagepak section and its section
// header table last, as the linker and strip leave it) with the block in its .pagepak
// section: the bytes up to the section header table, the block, then the table, with the
// section's entry pointing at the block. A document made so can take another block.
ElfContainer putDocumentSection(std::span<const uint8_t> executable, std::span<const uint8_t> header,
                                std::span<const uint8_t> records);

// Finds the .pagepak section through the section headers and judges where it lies, as
// checkElfContainer does, up to the block's own bytes (for a loader that checks them in
// place). Reads the ELF header, the section headers and the section names.
DocumentPlace findElfDocument(const FileBytes& file);

// Finds the .pagepak section through the section headers and checks the block in it with
// checkBlock. Reads the ELF header, the section headers, the section names and the block,
// each only after checking that it lies within the file.
CheckResult checkElfContainer(const FileBytes& file);
CheckResult checkElfContainer(std::span<const uint8_t> file);

// Writes the code page into the executable's code page section; false when it has none.
bool putCodePageSection(std::vector<uint8_t>& executable, uint16_t codePage);

// The code page the section names; 437 when there is no such section.
uint16_t elfCodePage(const FileBytes& file);

// True when the bytes start like an ELF file.
bool looksLikeElf(std::span<const uint8_t> start);

}  // namespace format
