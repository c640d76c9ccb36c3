// One DOS byte per call: decoded keys come as one or two bytes, the second kept back.
#include "platform/native/terminal/terminal_keys.h"

namespace terminal {

namespace {
constexpr uint8_t ESC = 0x1B, CTRL_L = 0x0C;
}

uint8_t TerminalKeys::nextByte() {
    if (second_ >= 0) {
        auto byte = static_cast<uint8_t>(second_);
        second_ = -1;
        return byte;
    }
    for (;;) {
        if (wait_) wait_->beforeWait(decoder_.holdsByte() || input_.pending());
        if (ended_) return ESC;
        if (!decode_) {
            int byte = input_.read(-1);
            if (byte == ByteSource::WOKEN) continue;
            if (byte < 0) {
                ended_ = true;
                return ESC;
            }
            return static_cast<uint8_t>(byte);
        }
        KeyRead read = decoder_.next(input_);
        if (read.status == KeyRead::Status::Ended) {
            ended_ = true;
            return ESC;
        }
        const pc::DosKey& key = read.key;
        if (read.status == KeyRead::Status::Woken || key.count == 0) continue;
        // Ctrl-L repaints the terminal and still reaches the program as its key.
        if (key.count == 1 && key.bytes[0] == CTRL_L && wait_) wait_->repaintRequested();
        if (key.count == 2) second_ = key.bytes[1];
        return key.bytes[0];
    }
}

}  // namespace terminal
