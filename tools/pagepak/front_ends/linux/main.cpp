// pagepak, the builder's command line on Linux: the shared steps (command_line.h) over
// POSIX files and streams.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "front_ends/command_line.h"
#include "format/file_bytes.h"
#include "front_ends/output_file.h"

namespace {

class PosixSystem : public builder::System {
public:
    std::string programName() const override { return "pagepak"; }
    builder::PathStyle pathStyle() const override { return builder::PathStyle::Posix; }
    builder::Target defaultTarget() const override { return builder::Target::Native; }

    // A regular file is judged by its size before a byte is read; a pipe or a device only
    // as it is read, up to one byte past the limit, so that an endless input (/dev/zero)
    // is refused too.
    bool readInput(const std::string& path, size_t limit, std::string& text, std::string& cause,
                   bool& tooLarge) override {
        const bool standardInput = path == "-";
        int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            cause = std::strerror(errno);
            return false;
        }
        struct stat status {};
        tooLarge = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) > limit;
        // A file's size is known: the text is read into room of that size, not grown into.
        if (!tooLarge && S_ISREG(status.st_mode) && status.st_size > 0) text.reserve(static_cast<size_t>(status.st_size) + 1);
        char buffer[65536];
        bool failed = false;
        while (!tooLarge && text.size() <= limit) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                cause = std::strerror(errno);
                failed = true;
                break;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        if (!standardInput) ::close(fd);
        tooLarge = !failed && (tooLarge || text.size() > limit);
        return !failed && !tooLarge;
    }

    bool useFile(const std::string& path, const std::function<void(const format::FileBytes&)>& use,
                 std::string& error) override {
        format::CheckResult failure;
        if (format::useRegularFile(path, use, failure)) return true;
        error = failure.error;
        return false;
    }

    // One file under two names: the same device and inode.
    bool sameFile(const std::string& a, const std::string& b) override {
        struct stat first {}, second {};
        return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    }

    bool standardOutputIsTerminal() override { return ::isatty(STDOUT_FILENO); }

    bool writeOutput(const std::string& path, std::span<const uint8_t> bytes, bool runBit, std::string& error) override {
        return builder::writeOutputFile(path, bytes, runBit, error);
    }

    bool writeStandardOutput(std::span<const uint8_t> bytes, std::string& error) override {
        return builder::writeStandardOutput(bytes, error);
    }

    void writeStandardError(const std::string& text) override { std::fputs(text.c_str(), stderr); }
};

}  // namespace

int main(int argc, char** argv) {
    PosixSystem system;
    return builder::runCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), system);
}
