// The words for the error numbers the viewer can meet, in the C library's wording, so that
// its messages read as they do from any Linux program ("cannot run lp: No such file or
// directory").
#include <errno.h>

#include "platform/native/system/system.h"

namespace sys {

namespace {

// The words for 1 to 40 in order, then those of EXTRA_NUMBERS, each ended by a NUL: one
// string, which weighs less than a table of pointers.
constexpr char WORDS[] =
    "Operation not permitted\0"  // EPERM
    "No such file or directory\0"  // ENOENT
    "No such process\0"  // ESRCH
    "Interrupted system call\0"  // EINTR
    "Input/output error\0"  // EIO
    "No such device or address\0"  // ENXIO
    "Argument list too long\0"  // E2BIG
    "Exec format error\0"  // ENOEXEC
    "Bad file descriptor\0"  // EBADF
    "No child processes\0"  // ECHILD
    "Resource temporarily unavailable\0"  // EAGAIN
    "Cannot allocate memory\0"  // ENOMEM
    "Permission denied\0"  // EACCES
    "Bad address\0"  // EFAULT
    "Block device required\0"  // ENOTBLK
    "Device or resource busy\0"  // EBUSY
    "File exists\0"  // EEXIST
    "Invalid cross-device link\0"  // EXDEV
    "No such device\0"  // ENODEV
    "Not a directory\0"  // ENOTDIR
    "Is a directory\0"  // EISDIR
    "Invalid argument\0"  // EINVAL
    "Too many open files in system\0"  // ENFILE
    "Too many open files\0"  // EMFILE
    "Inappropriate ioctl for device\0"  // ENOTTY
    "Text file busy\0"  // ETXTBSY
    "File too large\0"  // EFBIG
    "No space left on device\0"  // ENOSPC
    "Illegal seek\0"  // ESPIPE
    "Read-only file system\0"  // EROFS
    "Too many links\0"  // EMLINK
    "Broken pipe\0"  // EPIPE
    "Numerical argument out of domain\0"  // EDOM
    "Numerical result out of range\0"  // ERANGE
    "Resource deadlock avoided\0"  // EDEADLK
    "File name too long\0"  // ENAMETOOLONG
    "No locks available\0"  // ENOLCK
    "Function not implemented\0"  // ENOSYS
    "Directory not empty\0"  // ENOTEMPTY
    "Too many levels of symbolic links\0"  // ELOOP
    "Value too large for defined data type\0"  // EOVERFLOW
    "Operation not supported\0"  // EOPNOTSUPP
    "Connection timed out\0"  // ETIMEDOUT
    "Stale file handle\0"  // ESTALE
    "Remote I/O error\0"  // EREMOTEIO
    "Disk quota exceeded";  // EDQUOT
constexpr unsigned CONTIGUOUS = 40;
static_assert(EPERM == 1 && ELOOP == CONTIGUOUS, "the first words are those of 1 to 40");
constexpr int EXTRA_NUMBERS[] = {EOVERFLOW, EOPNOTSUPP, ETIMEDOUT, ESTALE, EREMOTEIO, EDQUOT};

char unknown[32];

}  // namespace

const char* errorText(int number) {
    int index = number >= 1 && number <= static_cast<int>(CONTIGUOUS) ? number - 1 : -1;
    for (unsigned i = 0; i < sizeof EXTRA_NUMBERS / sizeof EXTRA_NUMBERS[0] && index < 0; ++i)
        if (EXTRA_NUMBERS[i] == number) index = static_cast<int>(CONTIGUOUS + i);
    if (index >= 0) {
        const char* words = WORDS;
        for (; index > 0; --index)
            while (*words++) {
            }
        return words;
    }
    unsigned size = 0;
    const char prefix[] = "Unknown error ";
    for (const char* c = prefix; *c; ++c) unknown[size++] = *c;
    unsigned long magnitude = number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
    if (number < 0) unknown[size++] = '-';
    char digits[24];
    unsigned count = 0;
    do digits[count++] = static_cast<char>('0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    while (count > 0) unknown[size++] = digits[--count];
    unknown[size] = '\0';
    return unknown;
}

}  // namespace sys
