// The parameter language of terminfo strings: a stack of numbers, printf-like output, and
// if-then-else that only ever jumps forward.
#include "platform/native/terminal/terminfo_parameters.h"

#include <stdint.h>

namespace terminal::terminfo {

namespace {

constexpr unsigned STACK_SIZE = 20;

// Numbers wrap as the 32-bit ints of the C library's interpreter do, without overflow.
int32_t wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

class Expansion {
public:
    Expansion(char* into, size_t room) : into_(into), room_(room) {}

    void push(int32_t value) {
        if (depth_ < STACK_SIZE) stack_[depth_++] = value;
    }
    // An empty stack gives 0.
    int32_t pop() { return depth_ > 0 ? stack_[--depth_] : 0; }

    void put(char c) {
        if (size_ + 1 < room_) into_[size_] = c;
        else overflowed_ = true;
        ++size_;
    }
    // One number as printf's d, o, x or X with the flags, width and precision given.
    void putNumber(int32_t value, char conversion, bool left, bool plus, bool space, bool alternate, bool zero,
                   unsigned width, int precision) {
        char digits[16];
        unsigned count = 0;
        bool negative = conversion == 'd' && value < 0;
        uint32_t magnitude = conversion == 'd' ? (negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value))
                                               : static_cast<uint32_t>(value);
        unsigned base = conversion == 'o' ? 8 : conversion == 'd' ? 10 : 16;
        const char* symbols = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        for (uint32_t rest = magnitude; rest != 0; rest /= base) digits[count++] = symbols[rest % base];
        // printf: a precision of 0 prints nothing for 0; else at least precision digits.
        unsigned minimum = precision < 0 ? 1 : static_cast<unsigned>(precision);
        unsigned zeros = count < minimum ? minimum - count : 0;
        if (alternate && conversion == 'o' && zeros == 0 && (count == 0 || digits[count - 1] != '0')) zeros = 1;
        char sign = negative ? '-' : conversion == 'd' && plus ? '+' : conversion == 'd' && space ? ' ' : 0;
        const char* prefix = alternate && magnitude != 0 && (conversion == 'x' || conversion == 'X')
                                 ? (conversion == 'x' ? "0x" : "0X")
                                 : "";
        unsigned prefixSize = prefix[0] ? 2 : 0;
        unsigned length = (sign ? 1 : 0) + prefixSize + zeros + count;
        unsigned padding = width > length ? width - length : 0;
        // The 0 flag pads with zeros after the sign, unless a precision or - is given.
        if (zero && !left && precision < 0) zeros += padding, padding = 0;
        if (!left)
            for (unsigned i = 0; i < padding; ++i) put(' ');
        if (sign) put(sign);
        for (unsigned i = 0; i < prefixSize; ++i) put(prefix[i]);
        for (unsigned i = 0; i < zeros; ++i) put('0');
        while (count > 0) put(digits[--count]);
        if (left)
            for (unsigned i = 0; i < padding; ++i) put(' ');
    }

    long finish() {
        if (overflowed_) return -1;
        into_[size_] = '\0';
        return static_cast<long>(size_);
    }

private:
    char* into_;
    size_t room_;
    size_t size_ = 0;
    bool overflowed_ = false;
    int32_t stack_[STACK_SIZE] = {};
    unsigned depth_ = 0;
};

// From just after a %t whose condition is false, or a %e reached at the end of a then
// part: past the %e (elseToo) or %; that belongs to the same %?, or the string's end.
const char* skipBranch(const char* at, bool elseToo) {
    unsigned level = 0;
    while (*at) {
        if (*at++ != '%' || !*at) continue;
        char code = *at++;
        if (code == '?') ++level;
        else if (code == ';') {
            if (level == 0) return at;
            --level;
        } else if (code == 'e' && elseToo && level == 0) {
            return at;
        }
    }
    return at;
}

}  // namespace

long expand(const char* capability, const int* parameters, unsigned count, char* into, size_t room) {
    if (!capability || room == 0) return -1;
    int32_t given[MAX_PARAMETERS] = {};
    for (unsigned i = 0; i < count && i < MAX_PARAMETERS; ++i) given[i] = parameters[i];
    int32_t variables[52] = {};  // a-z, then A-Z
    Expansion out(into, room);
    // A string that never pushes a parameter takes them in order from the stack (as
    // termcap's did): the first on top.
    bool pushes = false;
    for (const char* at = capability; at[0] && !pushes; ++at) {
        if (at[0] != '%' || !at[1]) continue;
        pushes = at[1] == 'p';
        ++at;  // past the code ("%%p" is no push)
    }
    if (!pushes)
        for (unsigned i = MAX_PARAMETERS; i-- > 0;) out.push(given[i]);

    for (const char* at = capability; *at;) {
        char c = *at++;
        if (c != '%') {
            out.put(c);
            continue;
        }
        if (!*at) break;
        char code = *at++;
        switch (code) {
        case '%': out.put('%'); break;
        case 'c': {
            // A NUL would end the string: the C library's interpreter sends 80h for it.
            int32_t value = out.pop();
            out.put(value == 0 ? '\x80' : static_cast<char>(value));
            break;
        }
        case 's': case 'l': return -1;  // text parameters: none here
        case 'p':
            if (*at >= '1' && *at <= '9') out.push(given[*at - '1']);
            if (*at) ++at;
            break;
        case 'P': case 'g': {
            char name = *at;
            int index = name >= 'a' && name <= 'z' ? name - 'a' : name >= 'A' && name <= 'Z' ? 26 + name - 'A' : -1;
            if (name) ++at;
            if (index < 0) break;
            if (code == 'P') variables[index] = out.pop();
            else out.push(variables[index]);
            break;
        }
        case '\'':
            // %'c': the character's code.
            if (*at) {
                out.push(static_cast<unsigned char>(*at));
                ++at;
                if (*at == '\'') ++at;
            }
            break;
        case '{': {
            int64_t value = 0;
            bool negative = *at == '-';
            if (negative) ++at;
            while (*at >= '0' && *at <= '9') {
                if (value < INT32_MAX) value = value * 10 + (*at - '0');
                ++at;
            }
            if (*at == '}') ++at;
            out.push(wrap(negative ? -value : value));
            break;
        }
        case '+': case '-': case '*': case '/': case 'm': case '&': case '|': case '^': case '=': case '>': case '<':
        case 'A': case 'O': {
            int64_t right = out.pop(), left = out.pop();
            int64_t result = 0;
            switch (code) {
            case '+': result = left + right; break;
            case '-': result = left - right; break;
            case '*': result = left * right; break;
            case '/': result = right ? left / right : 0; break;
            case 'm': result = right ? left % right : 0; break;
            case '&': result = left & right; break;
            case '|': result = left | right; break;
            case '^': result = left ^ right; break;
            case '=': result = left == right; break;
            case '>': result = left > right; break;
            case '<': result = left < right; break;
            case 'A': result = left && right; break;
            case 'O': result = left || right; break;
            }
            out.push(wrap(result));
            break;
        }
        case '!': out.push(!out.pop()); break;
        case '~': out.push(~out.pop()); break;
        case 'i':
            given[0] = wrap(int64_t{given[0]} + 1);
            given[1] = wrap(int64_t{given[1]} + 1);
            break;
        case '?': break;  // the condition follows
        case 't':
            if (!out.pop()) at = skipBranch(at, true);
            break;
        case 'e': at = skipBranch(at, false); break;  // the then part is done
        case ';': break;
        default: {
            // %[[:]flags][width[.precision]][doxX]
            const char* form = at - 1;
            if (*form == ':') ++form;
            bool left = false, plus = false, space = false, alternate = false, zero = false;
            for (;; ++form) {
                if (*form == '-') left = true;
                else if (*form == '+') plus = true;
                else if (*form == ' ') space = true;
                else if (*form == '#') alternate = true;
                else if (*form == '0') zero = true;
                else break;
            }
            unsigned width = 0;
            for (; *form >= '0' && *form <= '9'; ++form)
                width = width < 1000 ? width * 10 + static_cast<unsigned>(*form - '0') : 1000;
            int precision = -1;
            if (*form == '.') {
                ++form;
                precision = 0;
                for (; *form >= '0' && *form <= '9'; ++form)
                    precision = precision < 1000 ? precision * 10 + (*form - '0') : 1000;
            }
            char conversion = *form;
            if (conversion == 'd' || conversion == 'o' || conversion == 'x' || conversion == 'X') {
                out.putNumber(out.pop(), conversion, left, plus, space, alternate, zero, width, precision);
                at = form + 1;
            } else if (conversion == 's') {
                return -1;
            }
            // Anything else is no code: it is passed over.
            break;
        }
        }
    }
    return out.finish();
}

}  // namespace terminal::terminfo
