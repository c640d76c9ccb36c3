// Joining a document block to the viewer executable and checking it again at start.
#include "platform/native/container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace container {

namespace {

// encodeHeader writes these two bytes so that the header is the same each time; checkContainer
// does not compare them.
constexpr uint8_t UNUSED_BYTES[2] = {0xF1, 0x00};

void putU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Lowest byte first, whatever the host's order: 0x12345678 is stored as 78 56 34 12.
void putU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t getU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 80h or
// more would be shifted into the sign bit.
uint32_t getU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Lower-case letters, spaces and dots are refused. NUL needs its own test because strchr also
// finds the terminator of the string it searches.
bool isDosNameCharacter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// The name as it would appear in a message: printable ASCII kept, anything else as \xNN.
std::string quoted(std::string_view name) {
    // The quote and the backslash are escaped too, so the closing quote and each \x stay
    // unambiguous. The loop takes unsigned bytes, which keeps c >> 4 within 0 to 15 as an index:
    // byte 9Ch gives \x9C.
    std::string out = "\"";
    for (unsigned char c : name) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out + "\"";
}

// Builds a fresh result, so a refused block never hands out the fields that checkContainer had
// already filled in.
CheckResult damaged(std::string what) {
    CheckResult result;
    result.error = "damaged document: " + what;
    return result;
}

// A view of bytes the caller keeps alive; it copies nothing until read.
class SpanBytes : public FileBytes {
public:
    explicit SpanBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        // Compared by subtraction because offset + count could wrap. With 10 bytes, offset 8 and
        // count 3, 3 is more than the 2 left and the read is refused.
        if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
        std::copy_n(bytes_.data() + offset, count, out);
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
};

// Borrows the descriptor, which checkContainerFile opens and closes. The size is fixed at
// construction, so every read is held to that one figure.
class DescriptorBytes : public FileBytes {
public:
    DescriptorBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        if (offset > size_ || count > size_ - offset) return false;
        // pread may deliver less than was asked, so the loop goes on from where it stopped. An
        // interrupted call is repeated; an end of file before count bytes is a failure, as when
        // the file has shrunk since its size was taken.
        while (count > 0) {
            ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            out += n;
            offset += static_cast<uint64_t>(n);
            count -= static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_;
};

}  // namespace

// Splits at the first dot, so a second one lands in the extension and fails the character test:
// A.B.C gives the extension B.C. A name without a dot is all base; one that ends in a dot is
// refused.
bool isBareDosName(std::string_view name) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) return false;
    return std::all_of(base.begin(), base.end(), isDosNameCharacter) &&
           std::all_of(extension.begin(), extension.end(), isDosNameCharacter);
}

std::array<uint8_t, HEADER_SIZE> encodeHeader(const HeaderFields& fields) {
    // Starts as all zeros, which supplies the name's NUL and padding. The name is cut one byte
    // short of its field so that at least one NUL remains.
    std::array<uint8_t, HEADER_SIZE> header{};
    putU16(&header[LINE_COUNT_OFFSET], fields.lineCount);
    header[COLOUR_ATTRIBUTE_OFFSET] = fields.colourAttribute;
    header[UNUSED_OFFSET] = UNUSED_BYTES[0];
    header[UNUSED_OFFSET + 1] = UNUSED_BYTES[1];
    size_t nameLength = std::min(fields.exportFileName.size(), EXPORT_NAME_SIZE - 1);
    std::copy_n(fields.exportFileName.begin(), nameLength, &header[EXPORT_NAME_OFFSET]);
    return header;
}

// The length byte counts the text alone: AB becomes 02 41 42. Lines must already be 1 to
// MAX_LINE_LENGTH bytes long, the range checkContainer accepts.
std::vector<uint8_t> encodeRecords(const std::vector<std::string>& lines) {
    std::vector<uint8_t> records;
    for (const std::string& line : lines) {
        records.push_back(static_cast<uint8_t>(line.size()));
        records.insert(records.end(), line.begin(), line.end());
    }
    return records;
}

std::vector<uint8_t> appendDocument(std::span<const uint8_t> viewer, std::span<const uint8_t> header,
                                    std::span<const uint8_t> records) {
    std::vector<uint8_t> file;
    file.reserve(viewer.size() + header.size() + records.size() + TRAILER_SIZE);
    file.insert(file.end(), viewer.begin(), viewer.end());
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), records.begin(), records.end());
    uint8_t trailer[TRAILER_SIZE];
    // The size covers header and records but neither viewer nor trailer: 21 and 5 bytes give 26.
    // The trailer goes last because checkContainer finds the block by counting back from the
    // file's end.
    putU32(trailer, static_cast<uint32_t>(header.size() + records.size()));
    std::copy(MAGIC.begin(), MAGIC.end(), trailer + 4);
    file.insert(file.end(), trailer, trailer + TRAILER_SIZE);
    return file;
}

CheckResult checkContainer(const FileBytes& file) {
    const uint64_t fileSize = file.size();
    uint8_t trailer[TRAILER_SIZE];
    // The size test must come first: in a shorter file the unsigned subtraction would wrap.
    if (fileSize < TRAILER_SIZE || !file.read(fileSize - TRAILER_SIZE, trailer, TRAILER_SIZE) ||
        !std::equal(MAGIC.begin(), MAGIC.end(), trailer + 4)) {
        CheckResult result;
        result.error = "no document attached (the file does not end in a pagepak trailer)";
        return result;
    }

    const uint32_t blockSize = getU32(trailer);
    // The range is checked before the size is used to allocate the block.
    if (blockSize < MIN_BLOCK_SIZE || blockSize > MAX_BLOCK_SIZE)
        return damaged("the trailer gives a block size of " + std::to_string(blockSize) + " bytes (must be " +
                       std::to_string(MIN_BLOCK_SIZE) + " to " + std::to_string(MAX_BLOCK_SIZE) + ")");
    if (blockSize > fileSize - TRAILER_SIZE)
        return damaged("the trailer gives a block of " + std::to_string(blockSize) +
                       " bytes but the file holds only " + std::to_string(fileSize - TRAILER_SIZE) +
                       " bytes before it (truncated)");

    std::vector<uint8_t> block(blockSize);
    if (!file.read(fileSize - TRAILER_SIZE - blockSize, block.data(), block.size())) {
        CheckResult result;
        result.error = "cannot read the document block";
        return result;
    }

    CheckResult result;
    DocumentBlock& document = result.document;
    // Taking the header from the block relies on MIN_BLOCK_SIZE being at least HEADER_SIZE.
    document.header.assign(block.begin(), block.begin() + HEADER_SIZE);
    document.records.assign(block.begin() + HEADER_SIZE, block.end());
    document.lineCount = getU16(&block[LINE_COUNT_OFFSET]);
    document.colourAttribute = block[COLOUR_ATTRIBUTE_OFFSET];

    if (document.lineCount < 1 || document.lineCount > MAX_LINE_COUNT)
        return damaged("lineCount is " + std::to_string(document.lineCount) + " (must be 1 to " +
                       std::to_string(MAX_LINE_COUNT) + ")");

    const uint8_t* name = &block[EXPORT_NAME_OFFSET];
    const uint8_t* nul = std::find(name, name + EXPORT_NAME_SIZE, 0);
    if (nul == name + EXPORT_NAME_SIZE) return damaged("the export file name has no NUL within its 13 bytes");
    document.exportFileName.assign(name, nul);
    if (!isBareDosName(document.exportFileName))
        return damaged("the export file name " + quoted(document.exportFileName) + " is not a bare DOS 8.3 name");

    const std::vector<uint8_t>& records = document.records;
    // Before each turn, at is the index of the next length byte and never exceeds records.size().
    // For 02 41 42 01 43 and two lines it goes 0, 3, 5.
    size_t at = 0;
    for (unsigned line = 1; line <= document.lineCount; ++line) {
        if (at == records.size())
            return damaged("the records end after " + std::to_string(line - 1) + " of " +
                           std::to_string(document.lineCount) + " lines");
        unsigned length = records[at];
        if (length < 1 || length > MAX_LINE_LENGTH)
            return damaged("line " + std::to_string(line) + " has length " + std::to_string(length) +
                           " (must be 1 to " + std::to_string(MAX_LINE_LENGTH) + ")");
        // at is below the size here, so the subtraction cannot wrap. With 5 bytes, at 2 and length
        // 3, only 2 bytes follow the length byte and the line is refused.
        if (length > records.size() - at - 1)
            return damaged("line " + std::to_string(line) + " runs past the end of the block");
        at += 1 + length;
    }
    // The lines must fill the block exactly, so lineCount and the trailer's size have to agree.
    if (at != records.size())
        return damaged(std::to_string(records.size() - at) + " bytes follow the last of " +
                       std::to_string(document.lineCount) + " lines");
    return result;
}

// The result holds copies of the header and records, so it may outlive the span.
CheckResult checkContainer(std::span<const uint8_t> file) { return checkContainer(SpanBytes(file)); }

CheckResult checkContainerFile(const std::string& path) {
    CheckResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        // The cause is taken from errno before close, which could change it. When fstat failed,
        // the descriptor is open and still has to be closed.
        result.error = std::string("cannot read the file: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return result;
    }
    // Only for a regular file is st_size dependable as the count of bytes to read, and the trailer
    // is located from it.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        result.error = "not a regular file";
        return result;
    }
    result = checkContainer(DescriptorBytes(fd, static_cast<uint64_t>(status.st_size)));
    ::close(fd);
    return result;
}

}  // namespace container
