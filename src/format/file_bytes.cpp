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

}  // namespace

CheckResult checkContainerFile(const std::string& path, CheckResult (*check)(const FileBytes&)) {
    CheckResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        result.systemError = errno;
        result.error = std::string("cannot read the file: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        result.error = "not a regular file";
        return result;
    }
    result = check(DescriptorBytes(fd, static_cast<uint64_t>(status.st_size)));
    ::close(fd);
    return result;
}

MappedDocument mapContainerDocument(const std::string& path, DocumentPlace (*find)(const FileBytes&)) {
    MappedDocument mapped;
    CheckResult& result = mapped.check;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        result.systemError = errno;
        result.error = std::string("cannot read the file: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return mapped;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        result.error = "not a regular file";
        return mapped;
    }
    DocumentPlace place = find(DescriptorBytes(fd, static_cast<uint64_t>(status.st_size)));
    if (!place.error.empty()) {
        ::close(fd);
        result.error = place.error;
        return mapped;
    }
    // A mapping starts on a page: from the page that holds the block's first byte.
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t start = place.offset / page * page;
    const size_t length = static_cast<size_t>(place.offset - start + place.size);
    void* mapping = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
    int mapError = errno;
    ::close(fd);
    if (mapping == MAP_FAILED) {
        result.systemError = mapError;
        result.error = std::string("cannot read the file: ") + std::strerror(mapError);
        return mapped;
    }
    auto* base = static_cast<uint8_t*>(mapping);
    const uint8_t* block = base + (place.offset - start);
    std::span<const uint8_t> records(block + layout::HEADER_SIZE, place.size - layout::HEADER_SIZE);

    // Checked a window at a time; the whole pages of each window are let go once it is
    // checked, so that the check leaves no more of the document in memory than a window
    // (and a window is as large as what a page fault brings in around its page).
    constexpr size_t WINDOW = 64 * 1024;
    BlockCheck check({block, layout::HEADER_SIZE}, records.size());
    size_t released = 0;  // bytes from the mapping's start let go so far
    for (size_t at = 0; at < records.size(); at += WINDOW) {
        std::span<const uint8_t> window = records.subspan(at, std::min(WINDOW, records.size() - at));
        check.records(window);
        size_t done = static_cast<size_t>(window.data() + window.size() - base) / page * page;
        if (done > released) ::madvise(base + released, done - released, MADV_DONTNEED);
        released = done;
    }
    // From now on pages come in one by one, not with their neighbours: the viewer reads a
    // page of records at a time.
    ::madvise(mapping, length, MADV_RANDOM);
    const std::string& error = check.finish();
    if (!error.empty()) {
        ::munmap(mapping, length);
        result.error = "damaged document: " + error;
        return mapped;
    }
    result.document.lineCount = check.lineCount();
    result.document.colourAttribute = check.colourAttribute();
    result.document.exportFileName = check.exportFileName();
    mapped.block = block;
    mapped.size = place.size;
    return mapped;
}

}  // namespace format
