// The terminal's line discipline: raw input for single keys, and the mode to give back.
#pragma once

#include <termios.h>

namespace terminal {

class TtyMode {
public:
    explicit TtyMode(int fd) : fd_(fd) {}

    // Keys one by one, unechoed, with Ctrl-C, Ctrl-S and Enter as plain bytes. Output
    // processing stays on, so text written before the screen is taken over still has
    // its line ends. The mode found at the first call is kept for restore().
    bool enterRaw();
    void restore();

    bool isRaw() const { return raw_; }
    const termios* original() const { return saved_ ? &original_ : nullptr; }

private:
    int fd_;
    bool saved_ = false, raw_ = false;
    termios original_{};
};

}  // namespace terminal
