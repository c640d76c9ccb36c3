// The static viewer's own error words and formatting against the C library's, which the
// viewer's messages used to come from: the same texts either way.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/native/system/system.h"

namespace {

TEST(SystemErrorText, KnownNumbersSayWhatTheCLibrarySays) {
    unsigned known = 0;
    for (int number = 1; number < 134; ++number) {
        std::string ours = sys::errorText(number);
        if (ours.rfind("Unknown error ", 0) == 0) {
            EXPECT_EQ(ours, "Unknown error " + std::to_string(number));
            continue;
        }
        ++known;
        EXPECT_EQ(ours, std::strerror(number)) << "error " << number;
    }
    // The ones a file, a pipe or a started program can give must be among them.
    for (int number : {ENOENT, EACCES, EISDIR, ENOTDIR, ENOSPC, EIO, EPIPE, EROFS, EEXIST, ENAMETOOLONG, ELOOP, EDQUOT,
                       EFBIG, ENOEXEC, ETXTBSY, EMFILE, ENOMEM, EAGAIN})
        EXPECT_EQ(std::string(sys::errorText(number)).rfind("Unknown", 0), std::string::npos) << "error " << number;
    EXPECT_GT(known, 40u);
    EXPECT_EQ(std::string(sys::errorText(0)), "Unknown error 0");
    EXPECT_EQ(std::string(sys::errorText(-3)), "Unknown error -3");
    EXPECT_EQ(std::string(sys::errorText(4000)), "Unknown error 4000");
}

std::string ours(size_t size, const char* format, ...) {
    char out[256];
    std::memset(out, '#', sizeof out);
    va_list arguments;
    va_start(arguments, format);
    int length = sys::formatText(out, size, format, arguments);
    va_end(arguments);
    return std::to_string(length) + ":" + (size ? std::string(out) : std::string());
}

std::string theLibrarys(size_t size, const char* format, ...) {
    char out[256];
    std::memset(out, '#', sizeof out);
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(out, size, format, arguments);
    va_end(arguments);
    return std::to_string(length) + ":" + (size ? std::string(out) : std::string());
}

TEST(SystemFormatText, AgreesWithTheCLibrary) {
    // Each message shape the viewer builds, and the edges of the room given.
#define SAME(size, ...) EXPECT_EQ(ours(size, __VA_ARGS__), theLibrarys(size, __VA_ARGS__)) << #__VA_ARGS__
    SAME(256, "%s/%s", "/tmp/dir", "OUT.TXT");
    SAME(256, "/proc/self/fd/%d", 7);
    SAME(256, " Window %ux%u: make it at least 80x25 to see the whole page ", 79u, 24u);
    SAME(256, "%s: cannot read its own file (%s): %s%s\n", "./doc", "/x", "Permission denied", "");
    SAME(256, "%d %d %i %u %x %c %%", -2147483647 - 1, 0, 42, 4294967295u, 0xbeefu, 'Z');
    SAME(256, "%ld %lu %zu %lld %llx", -9223372036854775807L - 1, 18446744073709551615UL, size_t{12345},
         -5LL, 0xffffffffffffffffULL);
    SAME(8, "%s", "longer than eight");   // cut, with the length of the whole
    SAME(1, "%s", "anything");            // room for the NUL only
    SAME(0, "%s", "nothing written");     // no room at all
#undef SAME
}

}  // namespace
