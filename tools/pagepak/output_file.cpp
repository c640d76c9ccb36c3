// The output file: temporary file, checked writes, fsync, close, rename.
#include "output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace builder {

namespace {

// Writes a file by filling a temporary one in the same directory and renaming it over the target,
// so the old content stays in place until the new is complete. Any failure after the temporary
// file exists goes through fail, which removes it. The umask can only be read by setting it, so
// currentUmask puts it back at once.
mode_t currentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable,
                         std::string& error) {
    std::filesystem::path target(path);
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) directory = ".";
    // It sits beside the target because rename cannot cross file systems.
    std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();

    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot create a file in " + directory.string() + ": " + std::strerror(errno);
        return false;
    }
    // Messages name the file the user asked for; the temporary one is gone afterwards.
    auto fail = [&](const char* what) {
        // Saved first, because close and unlink may change errno.
        int cause = errno;
        error = std::string(what) + " " + path + ": " + std::strerror(cause);
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    };

    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the message.
            if (n == 0) errno = ENOSPC;
            return fail("cannot write");
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    // mkstemp creates the file for its owner only; with umask 022 an executable gets 0755.
    mode_t mode = (executable ? 0777 : 0666) & ~currentUmask();
    if (::fchmod(fd, mode) != 0) return fail("cannot set the mode of");
    if (::fsync(fd) != 0) return fail("cannot write");
    int closing = fd;
    // Cleared first so that fail does not close the descriptor twice.
    fd = -1;
    if (::close(closing) != 0) return fail("cannot close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace");
    return true;
}

}  // namespace builder
