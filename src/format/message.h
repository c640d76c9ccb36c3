// A message of one line built in place: text and numbers appended to a buffer of its own,
// with no heap. What the loaders and the native viewer's devices report; text past the
// buffer's end is cut off (a message is a few dozen characters).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string_view>

namespace format {

class Message {
public:
    static constexpr size_t CAPACITY = 255;

    // Only the first byte is set: every append writes the NUL behind the text, and a
    // buffer cleared whole costs a call wherever a message is made.
    Message() { text_[0] = '\0'; }
    Message(std::string_view text) { *this += text; }  // NOLINT: a message from its text
    Message& operator=(std::string_view text) {
        size_ = 0;
        text_[0] = '\0';
        return *this += text;
    }

    Message& operator+=(std::string_view text) {
        for (char c : text) *this += c;
        return *this;
    }
    // Text ended by a NUL, taken as it comes: most messages are put together from string
    // literals, and measuring each one first as a string_view costs every caller a call.
    Message& operator=(const char* text) {
        size_ = 0;
        text_[0] = '\0';
        return *this += text;
    }
    Message& operator+=(const char* text) {
        while (*text) *this += *text++;
        return *this;
    }
    Message& operator+=(char c) {
        if (size_ < CAPACITY) {
            text_[size_++] = c;
            text_[size_] = '\0';
        }
        return *this;
    }
    // The number in decimal.
    Message& number(uint64_t value) {
        char digits[20];
        size_t count = 0;
        do digits[count++] = static_cast<char>('0' + value % 10);
        while ((value /= 10) != 0);
        while (count > 0) *this += digits[--count];
        return *this;
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    const char* c_str() const { return text_; }
    std::string_view view() const { return {text_, size_}; }
    operator std::string_view() const { return view(); }  // NOLINT: reads as its text

private:
    char text_[CAPACITY + 1];
    size_t size_ = 0;
};

}  // namespace format
