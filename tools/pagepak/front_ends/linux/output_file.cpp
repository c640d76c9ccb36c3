// The output file: what path names decides how it is written; a regular file goes by a
// temporary file, checked writes, fsync, close and rename.
#include "front_ends/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace builder {

namespace {

mode_t currentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Every byte to fd; false with errno set when the system refuses one.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A device or a FIFO takes the bytes as they come: there is nothing to replace.
bool writeThrough(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || !writeAll(fd, bytes)) {
        error = std::string(fd < 0 ? "cannot open " : "cannot write ") + path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot close " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Replaces (or creates) the regular file at target whole or not at all; messages name path.
bool replaceAtomically(const std::string& path, const std::string& target, std::span<const uint8_t> bytes,
                       bool executable, std::string& error) {
    std::filesystem::path file(target);
    std::filesystem::path directory = file.parent_path();
    if (directory.empty()) directory = ".";
    std::string temporary = (directory / ("." + file.filename().string() + ".XXXXXX")).string();

    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        int cause = errno;
        struct stat existing {};
        if (::stat(target.c_str(), &existing) == 0)
            error = "cannot replace " + path + ": it is replaced by a new file written beside it in " +
                    directory.string() + ", and none can be created there: " + std::strerror(cause);
        else
            error = "cannot create a file in " + directory.string() + ": " + std::strerror(cause);
        return false;
    }
    // Messages name the file the user asked for; the temporary one is gone afterwards.
    auto fail = [&](const char* what) {
        int cause = errno;
        error = std::string(what) + " " + path + ": " + std::strerror(cause);
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    };
    if (!writeAll(fd, bytes)) return fail("cannot write");
    mode_t mode = (executable ? 0777 : 0666) & ~currentUmask();
    if (::fchmod(fd, mode) != 0) return fail("cannot set the mode of");
    if (::fsync(fd) != 0) return fail("cannot write");
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) return fail("cannot close");
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("cannot replace");
    return true;
}

}  // namespace

bool writeOutputFile(const std::string& path, std::span<const uint8_t> bytes, bool executable, std::string& error) {
    struct stat link {}, status {};
    const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        if (isLink) {
            char target[PATH_MAX];
            ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
            error = path + " is a symbolic link to a file that does not exist (" +
                    std::string(target, length > 0 ? static_cast<size_t>(length) : 0) + ")";
            return false;
        }
        return replaceAtomically(path, path, bytes, executable, error);  // a new file
    }
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) return writeThrough(path, bytes, error);
    if (S_ISDIR(status.st_mode)) {
        error = path + " is a directory";
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = path + " is neither a regular file, a character device nor a FIFO; pagepak writes only those";
        return false;
    }
    if (!isLink) return replaceAtomically(path, path, bytes, executable, error);

    // A link to a regular file: the file it leads to is replaced. Opening it first lets the
    // system judge the link as it judges any other it is asked to follow (links in
    // world-writable sticky directories, and write permission on the file).
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    char target[PATH_MAX];
    if (!::realpath(path.c_str(), target)) {
        error = "cannot follow " + path + ": " + std::strerror(errno);
        return false;
    }
    return replaceAtomically(path, target, bytes, executable, error);
}

bool writeStandardOutput(std::span<const uint8_t> bytes, std::string& error) {
    if (writeAll(STDOUT_FILENO, bytes)) return true;
    error = std::string("cannot write to standard output: ") + std::strerror(errno);
    return false;
}

}  // namespace builder
