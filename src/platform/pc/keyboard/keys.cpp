// Looking the table up by the character a key types.
#include "platform/pc/keyboard/keys.h"

namespace pc {

bool keyTyping(uint8_t character, Key& key, ShiftState& state) {
    if (character == 0) return false;  // 00h announces an extended key; no key types it
    for (ShiftState column : {ShiftState::Plain, ShiftState::Shift, ShiftState::Ctrl})
        for (const KeyRow& row : KEY_TABLE)
            if ((row.codes[static_cast<unsigned>(column)] & 0xFF) == character) {
                key = row.key;
                state = column;
                return true;
            }
    return false;
}

}  // namespace pc
