// Encoding the header and the records, and the one check of a block.
#include "format/block.h"

#include <algorithm>

#include "format/export_name.h"
#include "format/little_endian.h"

namespace format {

// The array starts out all zero, so whatever is not stored here stays zero: the entry jump's three
// bytes and the padding behind the name.
std::array<uint8_t, layout::HEADER_SIZE> encodeHeader(const HeaderFields& fields) {
    std::array<uint8_t, layout::HEADER_SIZE> header{};
    putU16(&header[layout::LINE_COUNT_OFFSET], fields.lineCount);
    header[layout::COLOUR_ATTRIBUTE_OFFSET] = fields.colourAttribute;
    header[layout::UNUSED_OFFSET] = layout::UNUSED_BYTES[0];
    header[layout::UNUSED_OFFSET + 1] = layout::UNUSED_BYTES[1];
    // At most 12 characters are copied, so the last of the 13 bytes stays NUL even for a name that
    // is too long.
    size_t nameLength = std::min<size_t>(fields.exportFileName.size(), layout::EXPORT_NAME_SIZE - 1);
    std::copy_n(fields.exportFileName.begin(), nameLength, &header[layout::EXPORT_NAME_OFFSET]);
    return header;
}

// The length is cast to one byte without a check, so the caller must keep every line within the
// record limits. A first pass adds up the sizes, so the vector allocates once.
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

// Stops at the first fault, which stays in error_ and turns records() and finish() into early
// returns. Fields read before the fault keep their values, so the accessors can still report them.
BlockCheck::BlockCheck(std::span<const uint8_t> header, size_t recordBytes) : recordBytes_(recordBytes) {
    if (header.size() != layout::HEADER_SIZE) {
        (error_ = "the header is ").number(header.size()) += " bytes (must be ";
        error_.number(layout::HEADER_SIZE) += ")";
        return;
    }
    lineCount_ = getU16(&header[layout::LINE_COUNT_OFFSET]);
    colourAttribute_ = header[layout::COLOUR_ATTRIBUTE_OFFSET];
    if (lineCount_ < 1 || lineCount_ > layout::MAX_LINE_COUNT) {
        (error_ = "lineCount is ").number(lineCount_) += " (must be 1 to ";
        error_.number(layout::MAX_LINE_COUNT) += ")";
        return;
    }
    const uint8_t* name = &header[layout::EXPORT_NAME_OFFSET];
    const uint8_t* nul = std::find(name, name + layout::EXPORT_NAME_SIZE, 0);
    if (nul == name + layout::EXPORT_NAME_SIZE) {
        error_ = "the export file name has no NUL within its 13 bytes";
        return;
    }
    // The name is stored before it is judged, because the message below quotes it through
    // exportFileName().
    exportNameSize_ = static_cast<size_t>(nul - name);
    std::copy(name, nul, exportFileName_);
    const std::string_view exportName = exportFileName();
    const char* fault = isDosDeviceName(exportName) ? " is a DOS device, not a file"
                        : !isBareDosName(exportName) ? " is not a bare DOS 8.3 name"
                                                     : nullptr;
    if (fault) {
        error_ = "the export file name ";
        appendQuoted(error_, exportName);
        error_ += fault;
    }
}

// Each record's length byte is read where it falls, whichever part holds it; its text is
// only counted.
void BlockCheck::records(std::span<const uint8_t> part) {
    // Offsets count from the first record byte of the block, not of this part; start converts them
    // to an index into part.
    const size_t start = given_;
    given_ += part.size();
    if (!error_.empty()) return;
    // The loop runs once a line at start-up in every native viewer: its state in locals,
    // and a record's end judged against the block's once it is known.
    size_t next = nextRecord_;
    unsigned seen = linesSeen_;
    const uint8_t* bytes = part.data();
    while (seen < lineCount_ && next < given_) {
        const unsigned length = bytes[next - start];
        // Zero wraps round to the largest unsigned value, so this one comparison rejects both 0
        // and anything over the maximum.
        if (length - 1u >= layout::MAX_LINE_LENGTH) {
            (error_ = "line ").number(seen + 1) += " has length ";
            error_.number(length) += " (must be 1 to ";
            error_.number(layout::MAX_LINE_LENGTH) += ")";
            break;
        }
        // A record may end in a later part. With 10 bytes given, a record at 8 of length 5 moves
        // next to 14; the following part starts at 10, so its index 4 is read next.
        next += 1 + length;
        if (next > recordBytes_) {
            (error_ = "line ").number(seen + 1) += " runs past the end of the block";
            break;
        }
        ++seen;
    }
    nextRecord_ = next;
    linesSeen_ = seen;
}

// Missing lines are tested first, since leftover bytes mean something only once every line was
// seen. The subtraction cannot wrap: a record past recordBytes_ has already set error_. The view
// points into this object, so it must not outlive it.
std::string_view BlockCheck::finish() {
    if (finished_ || !error_.empty()) return error_;
    finished_ = true;
    if (linesSeen_ < lineCount_) {
        (error_ = "the records end after ").number(linesSeen_) += " of ";
        error_.number(lineCount_) += " lines";
    } else if (nextRecord_ != recordBytes_) {
        (error_ = "").number(recordBytes_ - nextRecord_) += " bytes follow the last of ";
        error_.number(lineCount_) += " lines";
    }
    return error_;
}

// The fields are filled in even when the check fails, but the header and record bytes are copied
// only for a sound block.
CheckResult checkBlock(std::span<const uint8_t> header, std::span<const uint8_t> records) {
    BlockCheck check(header, records.size());
    check.records(records);
    CheckResult result;
    result.error = check.finish();
    DocumentBlock& document = result.document;
    document.lineCount = check.lineCount();
    document.colourAttribute = check.colourAttribute();
    document.exportFileName = check.exportFileName();
    if (!result.ok()) return result;
    document.header.assign(header.begin(), header.end());
    document.records.assign(records.begin(), records.end());
    return result;
}

}  // namespace format
