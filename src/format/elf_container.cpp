// Putting the document block into an ELF executable's .pagepak section, and finding and
// checking it again through the section headers.
#include "format/elf_container.h"

#include <algorithm>
#include <cstring>

#include "format/code_page.h"
#include "format/little_endian.h"

namespace format {

namespace {

// Where the fields this needs lie in the ELF header and in a section header, for either
// class. The byte order is little-endian: the machines the viewer is built for use it.
struct ElfLayout {
    size_t headerSize;
    size_t shoffAt, shentsizeAt, shnumAt, shstrndxAt;
    size_t entrySize, offsetAt, sizeAt;  // of a section header: sh_offset, sh_size
    bool wide;                            // 64-bit fields
};
constexpr ElfLayout ELF32 = {52, 0x20, 0x2E, 0x30, 0x32, 40, 16, 20, false};
constexpr ElfLayout ELF64 = {64, 0x28, 0x3A, 0x3C, 0x3E, 64, 24, 32, true};
constexpr uint8_t ELF_MAGIC[4] = {0x7F, 'E', 'L', 'F'};
constexpr size_t EI_CLASS = 4, EI_DATA = 5;
constexpr uint8_t ELFCLASS32 = 1, ELFCLASS64 = 2, ELFDATA2LSB = 1;
constexpr uint16_t SHN_LORESERVE = 0xFF00;
// The section names are a few hundred bytes; more is not a table the linker or strip wrote.
constexpr uint64_t MAX_NAMES_SIZE = 1 << 20;
constexpr size_t PLACEHOLDER_SIZE = 1;

uint64_t getField(const uint8_t* at, bool wide) {
    return wide ? static_cast<uint64_t>(getU32(at)) | static_cast<uint64_t>(getU32(at + 4)) << 32 : getU32(at);
}

void putField(uint8_t* at, uint64_t value, bool wide) {
    putU32(at, static_cast<uint32_t>(value));
    if (wide) putU32(at + 4, static_cast<uint32_t>(value >> 32));
}

// A range of the file, checked to lie within it.
bool within(uint64_t offset, uint64_t size, uint64_t fileSize) { return offset <= fileSize && size <= fileSize - offset; }

// What the section headers say about the .pagepak section. Found with no heap: the
// native viewer looks for its document so at every start.
struct Located {
    const char* error = nullptr;  // null when found
    bool absent = false;  // the file is no ELF, or has no .pagepak section: no document, not damage
    const ElfLayout* layout = nullptr;
    uint64_t tableOffset = 0, tableSize = 0;
    size_t entry = 0;  // the .pagepak section's index
    uint64_t offset = 0, size = 0;
};

// One way to say why, made in the caller's place: inlined, each of locate()'s dozen ways
// out would clear a Located of its own.
[[gnu::noinline]] Located failure(const char* why, bool absent) {
    Located located;
    located.error = why;
    located.absent = absent;
    return located;
}

Located absent(const char* why) { return failure(why, true); }
Located damaged(const char* why) { return failure(why, false); }

// Whether the name at `at` in the names table (size bytes at offset namesOffset, with a NUL
// behind its last byte whatever the file holds) is DOCUMENT_SECTION; false in `read` when
// the file cannot be read there.
bool namedDocument(const FileBytes& file, uint64_t namesOffset, uint64_t namesSize, uint32_t at, bool& read,
                   const char* wanted = DOCUMENT_SECTION) {
    uint8_t name[sizeof CODE_PAGE_SECTION] = {};
    const size_t wantedSize = std::strlen(wanted) + 1;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(wantedSize, namesSize - at));
    read = file.read(namesOffset + at, name, count);
    return read && std::memcmp(name, wanted, wantedSize) == 0;
}

Located locate(const FileBytes& file, const char* wanted = DOCUMENT_SECTION) {
    const uint64_t fileSize = file.size();
    uint8_t header[64] = {};
    if (fileSize < ELF32.headerSize || !file.read(0, header, std::min<uint64_t>(fileSize, sizeof header)) ||
        !std::equal(ELF_MAGIC, ELF_MAGIC + 4, header))
        return absent("not an ELF executable");
    if (header[EI_DATA] != ELFDATA2LSB || (header[EI_CLASS] != ELFCLASS32 && header[EI_CLASS] != ELFCLASS64))
        return absent("not a little-endian 32- or 64-bit ELF executable");
    Located located;
    const ElfLayout& layout = header[EI_CLASS] == ELFCLASS64 ? ELF64 : ELF32;
    located.layout = &layout;
    if (fileSize < layout.headerSize) return damaged("the file ends inside its ELF header");

    const uint64_t tableOffset = getField(header + layout.shoffAt, layout.wide);
    const uint16_t entrySize = getU16(header + layout.shentsizeAt), count = getU16(header + layout.shnumAt);
    const uint16_t namesIndex = getU16(header + layout.shstrndxAt);
    if (tableOffset == 0 || count == 0) return absent("the executable has no section headers");
    if (entrySize != layout.entrySize || count >= SHN_LORESERVE || namesIndex >= count)
        return damaged("its ELF header describes no section header table of this format");
    const uint64_t tableSize = uint64_t{count} * entrySize;
    if (!within(tableOffset, tableSize, fileSize))
        return damaged("its section header table lies beyond the end of the file (truncated)");
    located.tableOffset = tableOffset;
    located.tableSize = tableSize;

    // The section headers a few at a time, the names one at a time where they are read.
    constexpr size_t AT_ONCE = 16;
    uint8_t entries[AT_ONCE * ELF64.entrySize];
    if (!file.read(tableOffset + uint64_t{namesIndex} * entrySize, entries, entrySize))
        return damaged("cannot read its section headers");
    const uint64_t namesOffset = getField(entries + layout.offsetAt, layout.wide);
    const uint64_t namesSize = getField(entries + layout.sizeAt, layout.wide);
    if (namesSize > MAX_NAMES_SIZE || !within(namesOffset, namesSize, fileSize))
        return damaged("its section names lie beyond the end of the file (truncated)");

    bool found = false;
    for (size_t first = 0; first < count; first += AT_ONCE) {
        const size_t inChunk = std::min<size_t>(AT_ONCE, count - first);
        if (!file.read(tableOffset + first * entrySize, entries, inChunk * entrySize))
            return damaged("cannot read its section headers");
        for (size_t index = first; index < first + inChunk; ++index) {
            const uint8_t* section = entries + (index - first) * entrySize;
            const uint32_t name = getU32(section);
            if (name >= namesSize) continue;
            bool read = true;
            const bool isDocument = namedDocument(file, namesOffset, namesSize, name, read, wanted);
            if (!read) return damaged("cannot read its section names");
            if (!isDocument) continue;
            if (found) return damaged(wanted == DOCUMENT_SECTION ? "it has more than one .pagepak section" : "it has that section twice");
            found = true;
            located.entry = index;
            located.offset = getField(section + layout.offsetAt, layout.wide);
            located.size = getField(section + layout.sizeAt, layout.wide);
        }
    }
    if (!found) return absent("the executable has no .pagepak section");
    return located;
}

}  // namespace

bool looksLikeElf(std::span<const uint8_t> start) {
    return start.size() >= 4 && std::equal(ELF_MAGIC, ELF_MAGIC + 4, start.begin());
}

ElfContainer putDocumentSection(std::span<const uint8_t> executable, std::span<const uint8_t> header,
                                std::span<const uint8_t> records) {
    ElfContainer result;
    Located located = locate(SpanBytes(executable));
    if (located.error) {
        result.error = std::string("the viewer executable cannot carry a document: ") + located.error;
        return result;
    }
    if (located.tableOffset + located.tableSize != executable.size()) {
        result.error = "the viewer executable cannot carry a document: its section headers do not end the file";
        return result;
    }
    const ElfLayout& layout = *located.layout;
    const size_t alignment = layout.wide ? 8 : 4;  // of the section header table
    auto pad = [&](std::vector<uint8_t>& bytes) { bytes.resize((bytes.size() + alignment - 1) / alignment * alignment); };

    std::vector<uint8_t>& file = result.bytes;
    file.reserve(located.tableOffset + header.size() + records.size() + 2 * alignment + located.tableSize);
    file.assign(executable.begin(), executable.begin() + static_cast<ptrdiff_t>(located.tableOffset));
    pad(file);
    const uint64_t blockOffset = file.size();
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), records.begin(), records.end());
    pad(file);
    const uint64_t tableOffset = file.size();
    const auto table = executable.subspan(static_cast<size_t>(located.tableOffset));  // the headers end the file
    file.insert(file.end(), table.begin(), table.end());

    uint8_t* entry = file.data() + tableOffset + located.entry * layout.entrySize;
    putField(entry + layout.offsetAt, blockOffset, layout.wide);
    putField(entry + layout.sizeAt, header.size() + records.size(), layout.wide);
    putField(file.data() + layout.shoffAt, tableOffset, layout.wide);
    return result;
}

DocumentPlace findElfDocument(const FileBytes& file) {
    DocumentPlace place;
    Located located = locate(file);
    if (located.error) {
        place.error = located.absent ? "no document attached (" : "damaged document: ";
        place.error += located.error;
        if (located.absent) place.error += ')';
    } else if (located.size == PLACEHOLDER_SIZE) {
        place.error = "no document attached (the .pagepak section holds only the viewer's placeholder)";
    } else if (located.size < MIN_BLOCK_SIZE || located.size > MAX_BLOCK_SIZE) {
        (place.error = "damaged document: the .pagepak section is ").number(located.size) += " bytes (must be ";
        place.error.number(MIN_BLOCK_SIZE) += " to ";
        place.error.number(MAX_BLOCK_SIZE) += ")";
    } else if (!within(located.offset, located.size, file.size())) {
        place.error = "damaged document: the .pagepak section runs past the end of the file (truncated)";
    }
    place.offset = located.offset;
    place.size = located.size;
    return place;
}

CheckResult checkElfContainer(const FileBytes& file) {
    CheckResult result;
    DocumentPlace place = findElfDocument(file);
    if (!place.error.empty()) {
        result.error = place.error;
        return result;
    }
    std::vector<uint8_t> block(place.size);
    if (!file.read(place.offset, block.data(), block.size())) {
        result.error = "cannot read the document block";
        return result;
    }
    std::span<const uint8_t> bytes(block);
    result = checkBlock(bytes.first(layout::HEADER_SIZE), bytes.subspan(layout::HEADER_SIZE));
    if (!result.ok()) result.error.insert(0, "damaged document: ");
    return result;
}

CheckResult checkElfContainer(std::span<const uint8_t> file) { return checkElfContainer(SpanBytes(file)); }

bool putCodePageSection(std::vector<uint8_t>& executable, uint16_t codePage) {
    Located located = locate(SpanBytes(executable), CODE_PAGE_SECTION);
    if (located.error || located.size != CODE_PAGE_SECTION_SIZE || !within(located.offset, located.size, executable.size())) return false;
    uint8_t* field = executable.data() + located.offset;
    putU16(field, codePage);
    int index = code_page::indexOf(codePage);
    for (unsigned i = 0; i < 128; ++i) {
        putU16(field + CODE_PAGE_GLYPHS_AT + 2 * i, static_cast<uint16_t>(code_page::toUnicode(codePage, static_cast<uint8_t>(0x80 + i))));
        field[CODE_PAGE_STAND_INS_AT + i] = static_cast<uint8_t>(index < 0 ? 0 : code_page::ASCII_STAND_INS[index][i]);
    }
    return true;
}

uint16_t elfCodePage(const FileBytes& file) {
    Located located = locate(file, CODE_PAGE_SECTION);
    uint8_t field[CODE_PAGE_SECTION_SIZE];
    if (located.error || located.size != CODE_PAGE_SECTION_SIZE || !file.read(located.offset, field, 2)) return 437;
    return getU16(field) == 0 ? 437 : getU16(field);
}

}  // namespace format
