// The viewer's own vsnprintf, for its messages and the names it builds: only the
// conversions they use.
#include "platform/native/system/system.h"

namespace sys {

namespace {

// Appends to the buffer while there is room, and counts every byte either way.
class Output {
public:
    Output(char* out, size_t size) : out_(out), size_(size) {}
    void put(char c) {
        if (size_ != 0 && length_ < size_ - 1) out_[length_] = c;
        ++length_;
    }
    void number(unsigned long long value, unsigned base) {
        char digits[24];
        unsigned count = 0;
        do digits[count++] = "0123456789abcdef"[value % base];
        while ((value /= base) != 0);
        while (count > 0) put(digits[--count]);
    }
    int finish() {
        if (size_ != 0) out_[length_ < size_ ? length_ : size_ - 1] = '\0';
        return static_cast<int>(length_);
    }

private:
    char* out_;
    size_t size_, length_ = 0;
};

}  // namespace

int formatText(char* out, size_t size, const char* format, va_list arguments) {
    Output output(out, size);
    for (const char* c = format; *c; ++c) {
        if (*c != '%') {
            output.put(*c);
            continue;
        }
        ++c;
        int longs = 0;
        bool sized = false;
        for (;; ++c) {
            if (*c == 'l') ++longs;
            else if (*c == 'z') sized = true;
            else break;
        }
        // An integer argument as its bits: one of long's size (long long and size_t are
        // as wide) or one of int's, which a signed conversion widens with its sign. Each
        // va_arg is a dozen instructions on arm64, so there are only these two.
        static_assert(sizeof(long) == sizeof(long long) && sizeof(long) == sizeof(size_t));
        auto take = [&](bool isSigned) -> unsigned long long {
            if (sized || longs > 0) return va_arg(arguments, unsigned long);
            unsigned value = va_arg(arguments, unsigned);
            return isSigned ? static_cast<unsigned long long>(static_cast<int>(value)) : value;
        };
        switch (*c) {
        case 's': {
            const char* text = va_arg(arguments, const char*);
            for (const char* t = text ? text : "(null)"; *t; ++t) output.put(*t);
            break;
        }
        case 'c': output.put(static_cast<char>(take(false))); break;
        case 'd':
        case 'i': {
            const unsigned long long bits = take(true);
            const bool negative = static_cast<long long>(bits) < 0;
            if (negative) output.put('-');
            output.number(negative ? 0ULL - bits : bits, 10);
            break;
        }
        case 'u': output.number(take(false), 10); break;
        case 'x': output.number(take(false), 16); break;
        case '%': output.put('%'); break;
        case '\0': --c; break;  // a lone % at the end
        default:  // a conversion the viewer never uses: shown as written
            output.put('%');
            output.put(*c);
        }
    }
    return output.finish();
}

}  // namespace sys
