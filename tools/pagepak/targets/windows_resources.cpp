// The description in a Windows viewer's version resource: the PE headers, the resource
// directory and the version resource's tree, each offset and size checked before use.
#include "windows_resources.h"

#include <algorithm>
#include <optional>

#include "format/little_endian.h"

namespace windows_resources {

namespace {

using format::getU16;
using format::getU32;

constexpr uint32_t RT_VERSION = 16;
constexpr uint16_t PE32_PLUS_MAGIC = 0x20B;
constexpr uint32_t RESOURCE_DIRECTORY_ENTRY = 2;
constexpr uint32_t SUBDIRECTORY_BIT = 0x80000000u;

// The file's bytes with reads that check their bounds.
class Bytes {
public:
    explicit Bytes(std::span<const uint8_t> file) : file_(file) {}
    bool has(uint64_t at, uint64_t count) const { return at <= file_.size() && count <= file_.size() - at; }
    uint16_t u16(uint64_t at) const { return has(at, 2) ? getU16(&file_[at]) : 0; }
    uint32_t u32(uint64_t at) const { return has(at, 4) ? getU32(&file_[at]) : 0; }

private:
    std::span<const uint8_t> file_;
};

struct Section {
    uint32_t address, size, fileOffset;
};

// The PE32+ headers: the resource directory's address and the sections that map addresses
// to file offsets.
struct Image {
    uint32_t resources = 0, resourcesSize = 0;
    std::vector<Section> sections;
    std::string error;

    // The file offset of size bytes at the address, inside one section's raw data.
    std::optional<uint64_t> offsetOf(uint32_t address, uint32_t size) const {
        for (const Section& s : sections)
            if (address >= s.address && address - s.address <= s.size && size <= s.size - (address - s.address))
                return uint64_t{s.fileOffset} + (address - s.address);
        return std::nullopt;
    }
};

Image readImage(const Bytes& bytes) {
    Image image;
    uint32_t pe = bytes.u32(0x3C);
    if (bytes.u16(0) != 0x5A4D || bytes.u32(pe) != 0x00004550) {
        image.error = "it is not a PE file";
        return image;
    }
    uint16_t sectionCount = bytes.u16(pe + 6), optionalSize = bytes.u16(pe + 20);
    uint64_t optional = uint64_t{pe} + 24;
    if (bytes.u16(optional) != PE32_PLUS_MAGIC || !bytes.has(optional, optionalSize) ||
        bytes.u32(optional + 108) <= RESOURCE_DIRECTORY_ENTRY || optionalSize < 112 + 8 * (RESOURCE_DIRECTORY_ENTRY + 1)) {
        image.error = "its PE header is not a 64-bit program's";
        return image;
    }
    image.resources = bytes.u32(optional + 112 + 8 * RESOURCE_DIRECTORY_ENTRY);
    image.resourcesSize = bytes.u32(optional + 112 + 8 * RESOURCE_DIRECTORY_ENTRY + 4);
    uint64_t table = optional + optionalSize;
    if (!bytes.has(table, uint64_t{sectionCount} * 40)) {
        image.error = "its section table is cut short";
        return image;
    }
    for (uint16_t i = 0; i < sectionCount; ++i) {
        uint64_t at = table + 40u * i;
        uint32_t virtualSize = bytes.u32(at + 8), rawSize = bytes.u32(at + 16), rawOffset = bytes.u32(at + 20);
        if (!bytes.has(rawOffset, rawSize)) continue;  // not in the file: nothing of it can be read
        image.sections.push_back({bytes.u32(at + 12), virtualSize < rawSize ? virtualSize : rawSize, rawOffset});
    }
    return image;
}

// The version resource's data: the first name and the first language under RT_VERSION.
// Offsets in the resource directory count from its start.
struct Resource {
    uint64_t data = 0;    // file offset of its data
    uint32_t size = 0;
    uint64_t sizeAt = 0;  // file offset of its directory entry's size field
};

std::optional<Resource> versionResource(const Bytes& bytes, const Image& image, std::string& error) {
    std::optional<uint64_t> root = image.offsetOf(image.resources, image.resourcesSize);
    if (image.resources == 0 || !root) {
        error = "it has no resources";
        return std::nullopt;
    }
    const uint32_t size = image.resourcesSize;
    // The entry with this id in the directory at offset, or the first entry when id is 0.
    auto entry = [&](uint32_t directory, uint32_t id) -> std::optional<uint32_t> {
        if (directory > size || size - directory < 16) return std::nullopt;
        uint32_t named = bytes.u16(*root + directory + 12), ids = bytes.u16(*root + directory + 14);
        if ((size - directory - 16) / 8 < named + ids) return std::nullopt;
        if (id == 0) return named + ids > 0 ? std::optional<uint32_t>(bytes.u32(*root + directory + 16 + 4)) : std::nullopt;
        for (uint32_t i = named; i < named + ids; ++i) {  // the named entries come first
            uint64_t at = *root + directory + 16 + 8 * i;
            if (bytes.u32(at) == id) return bytes.u32(at + 4);
        }
        return std::nullopt;
    };
    std::optional<uint32_t> type = entry(0, RT_VERSION);
    std::optional<uint32_t> name = type && (*type & SUBDIRECTORY_BIT) ? entry(*type & ~SUBDIRECTORY_BIT, 0) : std::nullopt;
    std::optional<uint32_t> language =
        name && (*name & SUBDIRECTORY_BIT) ? entry(*name & ~SUBDIRECTORY_BIT, 0) : std::nullopt;
    if (!language || (*language & SUBDIRECTORY_BIT) || *language > size || size - *language < 16) {
        error = "it has no version resource";
        return std::nullopt;
    }
    uint32_t address = bytes.u32(*root + *language), length = bytes.u32(*root + *language + 4);
    std::optional<uint64_t> data = image.offsetOf(address, length);
    if (!data) {
        error = "its version resource lies outside the file";
        return std::nullopt;
    }
    return Resource{*data, length, *root + *language + 4};
}

// One node of the version resource's tree: wLength, wValueLength, wType, its key in UTF-16
// with a zero, then its value and its children, each on a 4-byte boundary from the
// resource's start.
struct Node {
    uint64_t start = 0, end = 0;  // end: start + wLength
    uint16_t valueLength = 0;     // in UTF-16 units for text values (wType 1)
    std::u16string key;
    uint64_t value = 0, children = 0;
};

std::optional<Node> readNode(const Bytes& bytes, uint64_t base, uint64_t start, uint64_t limit) {
    auto aligned = [base](uint64_t at) { return base + ((at - base + 3) & ~uint64_t{3}); };
    Node node;
    node.start = start;
    uint16_t length = bytes.u16(start);
    if (start > limit || limit - start < 6 || length < 6 || length > limit - start) return std::nullopt;
    node.end = start + length;
    node.valueLength = bytes.u16(start + 2);
    bool text = bytes.u16(start + 4) == 1;
    uint64_t at = start + 6;
    for (;; at += 2) {
        if (at + 2 > node.end) return std::nullopt;
        char16_t unit = static_cast<char16_t>(bytes.u16(at));
        if (unit == 0) break;
        node.key += unit;
    }
    node.value = aligned(at + 2);
    uint64_t valueBytes = text ? uint64_t{node.valueLength} * 2 : node.valueLength;
    if (node.value > node.end || valueBytes > node.end - node.value) return std::nullopt;
    node.children = aligned(node.value + valueBytes);
    return node;
}

// The child of parent with this key.
std::optional<Node> child(const Bytes& bytes, uint64_t base, const Node& parent, std::u16string_view key) {
    for (uint64_t at = parent.children; at < parent.end;) {
        std::optional<Node> node = readNode(bytes, base, at, parent.end);
        if (!node) return std::nullopt;
        if (node->key == key) return node;
        at = base + ((node->end - base + 3) & ~uint64_t{3});
    }
    return std::nullopt;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The version resource and the path from its root to the FileDescription string.
struct Located {
    uint64_t base = 0;    // where the resource's data starts in the file
    uint32_t size = 0;    // its size, as its directory entry gives it
    uint64_t sizeAt = 0;  // where that entry keeps the size
    std::vector<Node> path;
    std::string error;
};

Located locate(std::span<const uint8_t> file) {
    Located found;
    Bytes bytes(file);
    Image image = readImage(bytes);
    if (!image.error.empty()) {
        found.error = image.error;
        return found;
    }
    std::optional<Resource> resource = versionResource(bytes, image, found.error);
    if (!resource) return found;
    found.base = resource->data;
    found.size = resource->size;
    found.sizeAt = resource->sizeAt;
    const uint64_t base = found.base;
    std::optional<Node> root = readNode(bytes, base, base, base + found.size);
    std::optional<Node> strings = root && root->key == u"VS_VERSION_INFO" ? child(bytes, base, *root, u"StringFileInfo")
                                                                            : std::nullopt;
    // The first string table: the one language the viewer's resource has.
    std::optional<Node> table = strings ? readNode(bytes, base, strings->children, strings->end) : std::nullopt;
    std::optional<Node> description = table ? child(bytes, base, *table, u"FileDescription") : std::nullopt;
    if (!description || bytes.u16(description->start + 4) != 1 || description->valueLength < 1) {
        found.error = "its version resource has no FileDescription";
        return found;
    }
    found.path = {*root, *strings, *table, *description};
    return found;
}

}  // namespace

DescriptionField findDescription(std::span<const uint8_t> file) {
    DescriptionField field;
    Located found = locate(file);
    field.error = found.error;
    if (found.error.empty()) {
        field.offset = found.path.back().value;
        field.units = found.path.back().valueLength;
    }
    return field;
}

// The string's node is made as long as the new text needs, and what follows it in the
// resource moves up by as much, so that the resource is what a resource compiler makes for
// that text: readers that check each node's length against its text take it. The nodes
// around it shrink alike, the resource's size with them; the bytes freed at its end, still
// inside the file's resource section, become zeros.
std::string fillDescription(std::vector<uint8_t>& file, std::u16string_view text, bool (*isMark)(char32_t)) {
    Located found = locate(file);
    if (!found.error.empty()) return found.error;
    const Node& field = found.path.back();
    size_t kept = text.size() < field.valueLength ? text.size() : field.valueLength - 1u;
    // A cut never splits a character: not a surrogate pair, nor a letter from its marks
    // (an "e" without the accent that follows it is another letter).
    auto characterAt = [&](size_t at) -> char32_t {
        if (isHighSurrogate(text[at]) && at + 1 < text.size() && isLowSurrogate(text[at + 1]))
            return 0x10000 + ((char32_t{text[at]} - 0xD800) << 10) + (text[at + 1] - 0xDC00);
        return text[at];
    };
    if (kept > 0 && kept < text.size() && isHighSurrogate(text[kept - 1])) --kept;
    if (isMark && kept < text.size() && isMark(characterAt(kept))) {
        // Back to the start of the character the marks belong to, which goes whole.
        while (kept > 0) {
            size_t start = kept - 1;
            if (start > 0 && isLowSurrogate(text[start]) && isHighSurrogate(text[start - 1])) --start;
            kept = start;
            if (!isMark(characterAt(start))) break;
        }
    }
    for (size_t i = 0; i < kept; ++i) format::putU16(&file[field.value + 2 * i], static_cast<uint16_t>(text[i]));
    format::putU16(&file[field.value + 2 * kept], 0);
    format::putU16(&file[field.start + 2], static_cast<uint16_t>(kept + 1));

    const uint64_t base = found.base, end = base + found.size;
    auto aligned = [base](uint64_t at) { return base + ((at - base + 3) & ~uint64_t{3}); };
    const uint64_t oldEnd = field.end, newEnd = field.value + 2 * (kept + 1);
    const uint64_t from = aligned(oldEnd), to = aligned(newEnd);
    // A node that ends where the string ends loses the string's bytes; one that goes on
    // past it loses the shift, a multiple of 4.
    for (const Node& node : found.path) {
        uint64_t cut = node.end == oldEnd ? oldEnd - newEnd : from - to;
        format::putU16(&file[node.start], static_cast<uint16_t>(node.end - node.start - cut));
    }
    uint64_t newSize;
    if (end > from) {
        std::copy(file.begin() + static_cast<ptrdiff_t>(from), file.begin() + static_cast<ptrdiff_t>(end),
                  file.begin() + static_cast<ptrdiff_t>(to));
        newSize = found.size - (from - to);
    } else {
        newSize = newEnd - base + (end - oldEnd);
    }
    std::fill(file.begin() + static_cast<ptrdiff_t>(newEnd), file.begin() + static_cast<ptrdiff_t>(to), 0);
    std::fill(file.begin() + static_cast<ptrdiff_t>(base + newSize), file.begin() + static_cast<ptrdiff_t>(end), 0);
    format::putU32(&file[found.sizeAt], static_cast<uint32_t>(newSize));
    return {};
}

Description readDescription(std::span<const uint8_t> file) {
    Description description;
    DescriptionField field = findDescription(file);
    if (!field.error.empty()) {
        description.error = field.error;
        return description;
    }
    std::u16string units;
    for (size_t i = 0; i < field.units; ++i) units += static_cast<char16_t>(getU16(&file[field.offset + 2 * i]));
    if (units.find(u'\0') != units.size() - 1) {
        description.error = "its version resource's FileDescription is not one string and its zero";
        return description;
    }
    units.pop_back();
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (isHighSurrogate(units[i]) || isLowSurrogate(units[i])) {
            c = 0xFFFD;
        }
        appendUtf8(description.text, c);
    }
    return description;
}

}  // namespace windows_resources
