// Raw mode by termios; restore retries on EINTR so a signal cannot leave it half done.
#include "platform/native/terminal/tty_mode.h"

#include <cerrno>

namespace terminal {

namespace {
int setMode(int fd, const termios& mode) {
    int result;
    do result = ::tcsetattr(fd, TCSADRAIN, &mode);
    while (result != 0 && errno == EINTR);
    return result;
}
}  // namespace

bool TtyMode::enterRaw() {
    if (!saved_) {
        if (::tcgetattr(fd_, &original_) != 0) return false;
        saved_ = true;
    }
    termios raw = original_;
    raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (setMode(fd_, raw) != 0) return false;
    raw_ = true;
    return true;
}

void TtyMode::restore() {
    if (saved_) setMode(fd_, original_);
    raw_ = false;
}

}  // namespace terminal
