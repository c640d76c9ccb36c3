// Encoding the header and the records, and the one check of a block.
#include "format/block.h"

#include <algorithm>

#include "format/export_name.h"
#include "format/little_endian.h"

namespace format {

std::array<uint8_t, layout::HEADER_SIZE> encodeHeader(const HeaderFields& fields) {
    std::array<uint8_t, layout::HEADER_SIZE> header{};
    putU16(&header[layout::LINE_COUNT_OFFSET], fields.lineCount);
    header[layout::COLOUR_ATTRIBUTE_OFFSET] = fields.colourAttribute;
    header[layout::UNUSED_OFFSET] = layout::UNUSED_BYTES[0];
    header[layout::UNUSED_OFFSET + 1] = layout::UNUSED_BYTES[1];
    size_t nameLength = std::min<size_t>(fields.exportFileName.size(), layout::EXPORT_NAME_SIZE - 1);
    std::copy_n(fields.exportFileName.begin(), nameLength, &header[layout::EXPORT_NAME_OFFSET]);
    return header;
}

std::vector<uint8_t> encodeRecords(const std::vector<std::string>& lines) {
    size_t size = 0;
    for (const std::string& line : lines) size += 1 + line.size();
    std::vector<uint8_t> records;
    records.reserve(size);
    for (const std::string& line : lines) {
        records.push_back(static_cast<uint8_t>(line.size()));
        records.insert(records.end(), line.begin(), line.end());
    }
    return records;
}

namespace {
CheckResult damaged(std::string what) {
    CheckResult result;
    result.error = std::move(what);
    return result;
}
}  // namespace

CheckResult checkBlock(std::span<const uint8_t> header, std::span<const uint8_t> records) {
    using std::to_string;
    if (header.size() != layout::HEADER_SIZE)
        return damaged("the header is " + to_string(header.size()) + " bytes (must be " +
                       to_string(layout::HEADER_SIZE) + ")");
    CheckResult result;
    DocumentBlock& document = result.document;
    document.lineCount = getU16(&header[layout::LINE_COUNT_OFFSET]);
    document.colourAttribute = header[layout::COLOUR_ATTRIBUTE_OFFSET];

    if (document.lineCount < 1 || document.lineCount > layout::MAX_LINE_COUNT)
        return damaged("lineCount is " + to_string(document.lineCount) + " (must be 1 to " +
                       to_string(layout::MAX_LINE_COUNT) + ")");

    const uint8_t* name = &header[layout::EXPORT_NAME_OFFSET];
    const uint8_t* nul = std::find(name, name + layout::EXPORT_NAME_SIZE, 0);
    if (nul == name + layout::EXPORT_NAME_SIZE) return damaged("the export file name has no NUL within its 13 bytes");
    document.exportFileName.assign(name, nul);
    if (isDosDeviceName(document.exportFileName))
        return damaged("the export file name " + quoted(document.exportFileName) + " is a DOS device, not a file");
    if (!isBareDosName(document.exportFileName))
        return damaged("the export file name " + quoted(document.exportFileName) + " is not a bare DOS 8.3 name");

    size_t at = 0;
    for (unsigned line = 1; line <= document.lineCount; ++line) {
        if (at == records.size())
            return damaged("the records end after " + to_string(line - 1) + " of " + to_string(document.lineCount) +
                           " lines");
        unsigned length = records[at];
        if (length < 1 || length > layout::MAX_LINE_LENGTH)
            return damaged("line " + to_string(line) + " has length " + to_string(length) + " (must be 1 to " +
                           to_string(layout::MAX_LINE_LENGTH) + ")");
        if (length > records.size() - at - 1) return damaged("line " + to_string(line) + " runs past the end of the block");
        at += 1 + length;
    }
    if (at != records.size())
        return damaged(to_string(records.size() - at) + " bytes follow the last of " + to_string(document.lineCount) +
                       " lines");
    document.header.assign(header.begin(), header.end());
    document.records.assign(records.begin(), records.end());
    return result;
}

}  // namespace format
