// Bytes from a descriptor (the terminal, or redirected standard input), with timeouts,
// and woken early by the signal pipe.
#pragma once

#include <stdint.h>

#include "platform/native/terminal/key_decoder.h"

namespace terminal {

class ByteInput : public ByteSource {
public:
    // wakeFd: readable when a signal needs the loop; -1 for none.
    ByteInput(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
    int read(int timeoutMs) override;
    // Whether bytes are already waiting (read ahead, or in the descriptor).
    bool pending();

private:
    int fill(int timeoutMs);
    int end() {
        ended_ = true;
        return ENDED;
    }

    int fd_, wakeFd_;
    uint8_t buffer_[256];
    unsigned begin_ = 0, end_ = 0;
    bool ended_ = false;
};

}  // namespace terminal
