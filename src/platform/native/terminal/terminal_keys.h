// The model PC's keyboard on a terminal: DOS key bytes from the terminal's sequences.
//
// Each wait for a key first lets the front end act on signals and bring the screen up to
// date, so the screen is refreshed exactly when the program waits for a key.
#pragma once

#include <stdint.h>

#include "platform/native/model_pc.h"
#include "platform/native/terminal/byte_input.h"
#include "platform/native/terminal/key_decoder.h"

namespace terminal {

// What the front end does around a wait.
class KeyWait {
public:
    virtual ~KeyWait() = default;
    // Before every wait: signals that came, then the screen.
    virtual void beforeWait() = 0;
    // Ctrl-L was read: the whole terminal is to be repainted.
    virtual void repaintRequested() = 0;
};

class TerminalKeys : public model::KeySource {
public:
    // decode: the input is a terminal whose sequences are decoded; otherwise it is
    // redirected input whose bytes are already DOS's (00h and a scan code).
    TerminalKeys(ByteInput& input, KeyWait& wait, bool decode, DecoderOptions options)
        : input_(input), wait_(wait), decode_(decode), decoder_(options) {}

    // The next byte; Esc for ever once the input has ended, so the viewer always ends.
    uint8_t nextByte() override;

private:
    ByteInput& input_;
    KeyWait& wait_;
    bool decode_;
    KeyDecoder decoder_;
    int second_ = -1;  // the scan code of an extended key, after its 00h
    bool ended_ = false;
};

}  // namespace terminal
