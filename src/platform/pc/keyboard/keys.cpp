// Looking the table up by the character a key types.
#include "platform/pc/keyboard/keys.h"

namespace pc {

bool keyTyping(uint8_t character, Key& key, ShiftState& state) {
    if (character == 0) return false;  // 00h announces an extended key; no key types it
    // By make code, as the table runs: the first key that types it wins.
    for (ShiftState column : {ShiftState::Plain, ShiftState::Shift, ShiftState::Ctrl})
        for (unsigned code = 0; code < KEY_CODE_COUNT; ++code)
            if ((KEY_CODES.codes[code][static_cast<unsigned>(column)] & 0xFF) == character) {
                key = static_cast<Key>(code);
                state = column;
                return true;
            }
    return false;
}

}  // namespace pc
