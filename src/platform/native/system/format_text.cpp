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
        auto takeSigned = [&]() -> long long {
            if (sized || longs == 1) return va_arg(arguments, long);
            if (longs >= 2) return va_arg(arguments, long long);
            return va_arg(arguments, int);
        };
        auto takeUnsigned = [&]() -> unsigned long long {
            if (sized || longs == 1) return va_arg(arguments, unsigned long);
            if (longs >= 2) return va_arg(arguments, unsigned long long);
            return va_arg(arguments, unsigned);
        };
        switch (*c) {
        case 's': {
            const char* text = va_arg(arguments, const char*);
            for (const char* t = text ? text : "(null)"; *t; ++t) output.put(*t);
            break;
        }
        case 'c': output.put(static_cast<char>(va_arg(arguments, int))); break;
        case 'd':
        case 'i': {
            long long value = takeSigned();
            if (value < 0) output.put('-');
            output.number(value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value), 10);
            break;
        }
        case 'u': output.number(takeUnsigned(), 10); break;
        case 'x': output.number(takeUnsigned(), 16); break;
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
