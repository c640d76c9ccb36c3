// Reading a container from a file by its path, through one descriptor and pread, or
// checking its document in a read-only mapping.
#include "format/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace format {

namespace {

class DescriptorBytes : public FileBytes {
public:
    DescriptorBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        if (offset > size_ || count > size_ - offset) return false;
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

// The file opened for reading, with its size; -1 when it cannot be opened or is not a
// regular file, and then error says why (and systemError for one that cannot be opened).
int openRegularFile(const char* path, uint64_t& size, Message& error, int& systemError) {
    // Without waiting: a FIFO would hold the open until something writes to it. A regular
    // file reads alike either way.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        systemError = errno;
        (error = CANNOT_READ_FILE) += std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        error = NOT_A_REGULAR_FILE;
        return -1;
    }
    size = static_cast<uint64_t>(status.st_size);
    return fd;
}

}  // namespace

CheckResult checkContainerFile(const std::string& path, CheckResult (*check)(const FileBytes&)) {
    CheckResult result;
    Message error;
    uint64_t size = 0;
    int fd = openRegularFile(path.c_str(), size, error, result.systemError);
    if (fd < 0) {
        result.error = error;
        return result;
    }
    result = check(DescriptorBytes(fd, size));
    ::close(fd);
    return result;
}

bool useRegularFile(const std::string& path, const std::function<void(const FileBytes&)>& use, CheckResult& failure) {
    Message error;
    uint64_t size = 0;
    int fd = openRegularFile(path.c_str(), size, error, failure.systemError);
    if (fd < 0) {
        failure.error = error;
        return false;
    }
    use(DescriptorBytes(fd, size));
    ::close(fd);
    return true;
}

MappedDocument mapContainerDocument(const char* path, DocumentPlace (*find)(const FileBytes&)) {
    MappedDocument mapped;
    uint64_t size = 0;
    int fd = openRegularFile(path, size, mapped.error, mapped.systemError);
    if (fd < 0) return mapped;
    DescriptorBytes file(fd, size);
    DocumentPlace place = find(file);
    if (!place.error.empty()) {
        ::close(fd);
        mapped.error = place.error;
        return mapped;
    }
    // Checked as it streams past through a small buffer, a window at a time: the check
    // keeps nothing of the document, and the mapping is not touched by it (the kernel may
    // bring a file's pages in by large pieces, the whole document at once).
    constexpr size_t WINDOW = 32 * 1024;
    uint8_t window[WINDOW];
    const uint64_t recordsAt = place.offset + layout::HEADER_SIZE;
    const size_t recordBytes = static_cast<size_t>(place.size - layout::HEADER_SIZE);
    bool read = file.read(place.offset, window, layout::HEADER_SIZE);
    BlockCheck check({window, layout::HEADER_SIZE}, recordBytes);
    for (size_t at = 0; read && at < recordBytes; at += WINDOW) {
        size_t count = std::min(WINDOW, recordBytes - at);
        read = file.read(recordsAt + at, window, count);
        if (read) check.records({window, count});
    }
    if (!read || !check.finish().empty()) {
        ::close(fd);
        if (read) (mapped.error = "damaged document: ") += check.finish();
        else mapped.error = "cannot read the document block";
        return mapped;
    }
    // Mapped only now, and read by the viewer a page of records at a time: a mapping starts
    // on a page, the one that holds the block's first byte.
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t start = place.offset / page * page;
    const size_t length = static_cast<size_t>(place.offset - start + place.size);
    void* mapping = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
    int mapError = errno;
    ::close(fd);
    if (mapping == MAP_FAILED) {
        mapped.systemError = mapError;
        (mapped.error = "cannot read the file: ") += std::strerror(mapError);
        return mapped;
    }
    ::madvise(mapping, length, MADV_RANDOM);
    mapped.lineCount = check.lineCount();
    mapped.colourAttribute = check.colourAttribute();
    const std::string_view exportName = check.exportFileName();
    std::copy(exportName.begin(), exportName.end(), mapped.exportFileName);
    mapped.block = static_cast<const uint8_t*>(mapping) + (place.offset - start);
    mapped.size = static_cast<size_t>(place.size);
    return mapped;
}

}  // namespace format
