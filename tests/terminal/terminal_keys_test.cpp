// The key reader over real input: keys typed ahead are read before the screen is drawn.
#include "platform/native/terminal/terminal_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/pc/keyboard/keys.h"

namespace {

using terminal::ByteInput;
using terminal::TerminalKeys;

// Records, for each wait, whether further keys had already come.
struct Waits : terminal::KeyWait {
    std::vector<bool> keysWaiting;
    void beforeWait(bool waiting) override { keysWaiting.push_back(waiting); }
    void repaintRequested() override {}
};

// The DOS bytes read from what one write put in a pipe, up to the Esc that ends the input,
// and the screen updates (waits with no key waiting) made on the way.
struct Reading {
    std::string bytes;
    unsigned updates = 0;
};

Reading readAll(const std::string& written, bool decode) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], written.data(), written.size()), static_cast<ssize_t>(written.size()));
    ::close(fds[1]);
    ByteInput input(fds[0], -1);
    Waits waits;
    TerminalKeys keys(input, &waits, decode, {});
    Reading reading;
    for (int guard = 0; guard < 1000; ++guard) {
        uint8_t byte = keys.nextByte();
        if (byte == 0x1B) break;
        reading.bytes += static_cast<char>(byte);
    }
    ::close(fds[0]);
    for (bool waiting : waits.keysWaiting) reading.updates += !waiting;
    return reading;
}

TEST(TerminalKeys, KeysTypedAheadGetOneScreenUpdate) {
    std::string hundredPgDn;
    for (int i = 0; i < 100; ++i) hundredPgDn += "\x1b[6~";
    Reading decoded = readAll(hundredPgDn, true);
    EXPECT_EQ(decoded.bytes.size(), 200u);
    EXPECT_EQ(decoded.bytes.substr(0, 4), std::string(pc::PGDN.text()) + std::string(pc::PGDN.text()));
    // Only the wait after the last key finds nothing waiting.
    EXPECT_EQ(decoded.updates, 1u);

    // Redirected input, as DOS reads it: the same.
    const std::string typed = std::string(pc::PGDN.text()) + std::string(pc::PGUP.text()) + "5" +
                              std::string(pc::ENTER.text());
    Reading raw = readAll(typed, false);
    EXPECT_EQ(raw.bytes, typed);
    EXPECT_EQ(raw.updates, 1u);
}

}  // namespace
