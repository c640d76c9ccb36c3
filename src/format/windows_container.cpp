// Finding the document in a Windows document executable, signed or not.
//
// Authenticode keeps a signature in a certificate table at the very end of the file, which
// the PE header's security entry (data directory 4) names by file offset and size. The hash
// it signs covers the whole file but that table, the document behind the image included; so
// a document executable is signed as it is, and the loader then looks for the trailer in
// front of the table rather than at the end of the file.
#include "format/windows_container.h"

#include <algorithm>

#include "format/code_page.h"
#include "format/little_endian.h"

namespace format {

namespace {

constexpr uint32_t PE_HEADER_OFFSET = 0x3C;   // in the MZ header: where "PE\0\0" is
constexpr uint32_t COFF_HEADER_SIZE = 20;
constexpr uint16_t PE32_MAGIC = 0x10B, PE32_PLUS_MAGIC = 0x20B;
constexpr uint32_t SECURITY_ENTRY = 4;
constexpr unsigned MAX_ALIGNMENT_PADDING = 7;
static_assert(MAGIC.back() != 0, "zero bytes before the certificate table must not be taken for the trailer's");

// The file's bytes up to an end before its last.
class FirstBytes : public FileBytes {
public:
    FirstBytes(const FileBytes& file, uint64_t end) : file_(file), end_(end) {}
    uint64_t size() const override { return end_; }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        if (offset > end_ || count > end_ - offset) return false;
        return file_.read(offset, out, count);
    }

private:
    const FileBytes& file_;
    uint64_t end_;
};

// The certificate table's file offset, when the PE header names one that ends the file.
bool certificateTable(const FileBytes& file, uint64_t& offset) {
    uint8_t mz[PE_HEADER_OFFSET + 4];
    if (!file.read(0, mz, sizeof mz) || mz[0] != 'M' || mz[1] != 'Z') return false;
    const uint64_t pe = getU32(mz + PE_HEADER_OFFSET);
    uint8_t header[4 + COFF_HEADER_SIZE + 2];
    if (!file.read(pe, header, sizeof header) || header[0] != 'P' || header[1] != 'E' || header[2] || header[3])
        return false;
    const uint64_t optional = pe + 4 + COFF_HEADER_SIZE;
    const uint16_t magic = getU16(header + 4 + COFF_HEADER_SIZE);
    if (magic != PE32_MAGIC && magic != PE32_PLUS_MAGIC) return false;
    // The count of data directories, then the directories, each a u32 address and size.
    const uint64_t countAt = optional + (magic == PE32_PLUS_MAGIC ? 108 : 92);
    uint8_t count[4], entry[8];
    if (!file.read(countAt, count, sizeof count) || getU32(count) <= SECURITY_ENTRY) return false;
    if (!file.read(countAt + 4 + SECURITY_ENTRY * 8, entry, sizeof entry)) return false;
    const uint64_t at = getU32(entry), size = getU32(entry + 4);
    if (size == 0 || at > file.size() || size != file.size() - at) return false;
    offset = at;
    return true;
}

}  // namespace

uint64_t windowsContainerEnd(const FileBytes& file) {
    uint64_t end = file.size();
    if (!certificateTable(file, end)) return file.size();
    // The trailer's magic word ends in 01h, so zero bytes before the table are padding.
    for (unsigned i = 0; i < MAX_ALIGNMENT_PADDING && end > 0; ++i) {
        uint8_t byte;
        if (!file.read(end - 1, &byte, 1) || byte != 0) break;
        --end;
    }
    return end;
}

CheckResult checkWindowsContainer(const FileBytes& file) {
    return checkContainer(FirstBytes(file, windowsContainerEnd(file)));
}

CheckResult checkWindowsContainer(std::span<const uint8_t> file) { return checkWindowsContainer(SpanBytes(file)); }

std::vector<uint8_t> appendWindowsDocument(std::span<const uint8_t> viewer, std::string_view title,
                                           std::span<const uint8_t> header, std::span<const uint8_t> records,
                                           uint16_t codePage) {
    title = title.substr(0, MAX_TITLE_SIZE);
    std::vector<uint8_t> front(viewer.begin(), viewer.end());
    if (codePage != 437) {
        uint8_t field[CODE_PAGE_GLYPHS_SIZE + 2];
        for (unsigned i = 0; i < 128; ++i)
            putU16(field + 2 * i, static_cast<uint16_t>(code_page::toUnicode(codePage, static_cast<uint8_t>(0x80 + i))));
        putU16(field + CODE_PAGE_GLYPHS_SIZE, codePage);
        front.insert(front.end(), field, field + sizeof field);
        front.insert(front.end(), CODE_PAGE_MAGIC.begin(), CODE_PAGE_MAGIC.end());
    }
    front.insert(front.end(), title.begin(), title.end());
    uint8_t size[2];
    putU16(size, static_cast<uint16_t>(title.size()));
    front.insert(front.end(), size, size + 2);
    front.insert(front.end(), TITLE_MAGIC.begin(), TITLE_MAGIC.end());
    return appendDocument(front, header, records);
}

namespace {

// Where the title field starts, or 0 when the file has no sound block or no title field.
uint64_t titleFieldStart(const FileBytes& container) {
    DocumentPlace place = findTrailerDocument(container);
    uint8_t end[TITLE_FIELD_END_SIZE];
    if (!place.error.empty() || place.offset < sizeof end || !container.read(place.offset - sizeof end, end, sizeof end) ||
        !std::equal(TITLE_MAGIC.begin(), TITLE_MAGIC.end(), end + 2))
        return 0;
    const uint16_t size = getU16(end);
    if (size > MAX_TITLE_SIZE || size > place.offset - sizeof end) return 0;
    return place.offset - sizeof end - size;
}

}  // namespace

uint16_t windowsDocumentCodePage(const FileBytes& file, char16_t (*glyphs)[128]) {
    FirstBytes container(file, windowsContainerEnd(file));
    const uint64_t title = titleFieldStart(container);
    uint8_t field[CODE_PAGE_FIELD_SIZE];
    if (title < sizeof field || !container.read(title - sizeof field, field, sizeof field) ||
        !std::equal(CODE_PAGE_MAGIC.begin(), CODE_PAGE_MAGIC.end(), field + CODE_PAGE_GLYPHS_SIZE + 2))
        return 437;
    if (glyphs)
        for (unsigned i = 0; i < 128; ++i) (*glyphs)[i] = static_cast<char16_t>(getU16(field + 2 * i));
    return getU16(field + CODE_PAGE_GLYPHS_SIZE);
}

std::string windowsDocumentTitle(const FileBytes& file) {
    FirstBytes container(file, windowsContainerEnd(file));
    DocumentPlace place = findTrailerDocument(container);
    uint8_t end[TITLE_FIELD_END_SIZE];
    if (!place.error.empty() || place.offset < sizeof end || !container.read(place.offset - sizeof end, end, sizeof end) ||
        !std::equal(TITLE_MAGIC.begin(), TITLE_MAGIC.end(), end + 2))
        return "";
    const uint16_t size = getU16(end);
    const uint64_t start = place.offset - sizeof end - size;
    std::string title(size, '\0');
    if (size > MAX_TITLE_SIZE || size > place.offset - sizeof end ||
        !container.read(start, reinterpret_cast<uint8_t*>(title.data()), size))
        return "";
    return title;
}

std::string windowsDocumentTitle(std::span<const uint8_t> file) { return windowsDocumentTitle(SpanBytes(file)); }

}  // namespace format
