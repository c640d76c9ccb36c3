// The model PC's keyboard: DOS key bytes from the terminal's sequences, or from redirected input.
//
// Each wait for a key first lets the front end act on signals and bring the screen up to
// date, so the screen is refreshed when the program waits for a key and none is waiting.
#pragma once

#include <stdint.h>

#include "platform/native/model_pc.h"
#include "platform/native/terminal/byte_input.h"
#include "platform/native/terminal/key_decoder.h"

namespace terminal {

// What the front end does around a wait.
class KeyWait {
public:
    // Before every wait: signals that came, then the screen. keysWaiting: bytes of further
    // keys have already come, so the wait will be none.
    virtual void beforeWait(bool keysWaiting) = 0;
    // Ctrl-L was read: the whole terminal is to be repainted.
    virtual void repaintRequested() = 0;

protected:
    ~KeyWait() = default;  // never deleted through this interface
};

// The one key reader of the native viewer, for a terminal and for redirected input alike.
class TerminalKeys : public model::KeySource {
public:
    // decode: the input is a terminal whose sequences are decoded; otherwise it is
    // redirected input whose bytes are already DOS's (00h and a scan code), as DOS reads
    // it. wait: what to do around each wait; nullptr when no screen and no signal needs it.
    TerminalKeys(ByteInput& input, KeyWait* wait, bool decode, const DecoderOptions& options)
        : input_(input), wait_(wait), decode_(decode), decoder_(options) {}

    // The next byte; Esc for ever once the input has ended, so the viewer always ends.
    uint8_t nextByte() override;

private:
    ByteInput& input_;
    KeyWait* wait_;
    bool decode_;
    KeyDecoder decoder_;
    int second_ = -1;  // the scan code of an extended key, after its 00h
    bool ended_ = false;
};

}  // namespace terminal
