// The output file: what path names decides how it is written; a regular file goes by a
// temporary file, checked writes, fsync, close and rename.
#include "front_ends/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "paths.h"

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

// The temporary file while it exists, for a signal that ends the program to remove: a
// path prepared before the file is created, so that the handler only unlinks and raises.
char pendingTemporary[PATH_MAX];
volatile sig_atomic_t temporaryPending = 0;

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

extern "C" void removeTemporaryAndEnd(int signal) {
    if (temporaryPending) ::unlink(pendingTemporary);
    temporaryPending = 0;
    // Ended as the signal ends a program, with its status: the signal is blocked while
    // this runs, and comes again with the default action once it returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The handlers, for the signals that end the program; one the caller ignores (SIGHUP under
// nohup) stays ignored.
void handleEndingSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : ENDING_SIGNALS) {
        struct sigaction action {}, old {};
        action.sa_handler = removeTemporaryAndEnd;
        sigfillset(&action.sa_mask);
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
    }
}

// Holds the ending signals off while the temporary file comes or goes, so that the handler
// never sees it half-recorded.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : ENDING_SIGNALS) sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// The mode a file gets in place of existing: its permissions (never set-user-ID or
// set-group-ID, which the system drops too when a file is written, and which must not pass
// to a program that was not there when they were set), with the run bit added where it may
// read, as the umask allows, when the new file is a program.
mode_t replacedMode(const struct stat& existing, bool executable, bool groupKept) {
    mode_t mode = existing.st_mode & 0777;
    // A group the new file cannot have: its permissions were for that group only.
    if (!groupKept) mode &= ~mode_t{070};
    if (executable) mode |= ((mode & 0444) >> 2) & ~currentUmask();
    return mode;
}

// Replaces (or creates) the regular file at target whole or not at all; messages name path.
// A replaced file keeps its permissions and, where the system lets this process give them
// (root, or the owner giving a group it belongs to), its owner and group.
bool replaceAtomically(const std::string& path, const std::string& target, std::span<const uint8_t> bytes,
                       bool executable, std::string& error) {
    // Beside the target, in its directory, under its name with a dot before it.
    const std::string directory = directoryOf(target, PathStyle::Posix);
    std::string temporary = std::string(directoryPartOf(target, PathStyle::Posix)) + "." +
                            std::string(fileNameOf(target, PathStyle::Posix)) + ".XXXXXX";
    if (temporary.size() >= sizeof pendingTemporary) {
        error = "cannot write " + path + ": " + std::strerror(ENAMETOOLONG);
        return false;
    }
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    handleEndingSignals();
    int fd;
    {
        SignalsHeld held;
        fd = ::mkstemp(temporary.data());
        if (fd >= 0) {
            std::memcpy(pendingTemporary, temporary.c_str(), temporary.size() + 1);
            temporaryPending = 1;
        }
    }
    if (fd < 0) {
        int cause = errno;
        if (replacing)
            error = "cannot replace " + path + ": it is replaced by a new file written beside it in " +
                    directory + ", and none can be created there: " + std::strerror(cause);
        else
            error = "cannot create a file in " + directory + ": " + std::strerror(cause);
        return false;
    }
    // Messages name the file the user asked for; the temporary one is gone afterwards.
    auto fail = [&](const char* what) {
        int cause = errno;
        error = std::string(what) + " " + path + ": " + std::strerror(cause);
        if (fd >= 0) ::close(fd);
        SignalsHeld held;
        ::unlink(temporary.c_str());
        temporaryPending = 0;
        return false;
    };
    if (!writeAll(fd, bytes)) return fail("cannot write");
    mode_t mode = (executable ? 0777 : 0666) & ~currentUmask();
    if (replacing) {
        // Refused unless root, or the owner giving one of its groups: the file is then this
        // user's, in whatever group the system gave it.
        if ((::geteuid() == 0 || existing.st_uid == ::geteuid()) && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // Kept as far as it goes: the file is this user's, and the group is judged below.
        }
        struct stat made {};
        const bool groupKept = ::fstat(fd, &made) == 0 && made.st_gid == existing.st_gid;
        mode = replacedMode(existing, executable, groupKept);
    }
    if (::fchmod(fd, mode) != 0) return fail("cannot set the mode of");
    if (::fsync(fd) != 0) return fail("cannot write");
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) return fail("cannot close");
    SignalsHeld held;
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("cannot replace");
    temporaryPending = 0;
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
