// Reading one key through DOS: a byte, or 00h and the scan code of an extended key.
#include "core/console/console.h"
#include "core/services.h"

KeyEvent readKey() {
    uint8_t byte = dosReadKey();  // 07h: no echo, no Ctrl-C test
    if (byte != 0) return {false, byte};
    return {true, dosReadKey()};
}
