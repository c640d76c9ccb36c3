// Reading a container from a file by its path, through one descriptor and pread.
#include "format/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace format
