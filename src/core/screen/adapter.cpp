// Choosing the text memory: EGA/VGA configuration first, then the equipment word.
#include "core/screen/screen.h"

constinit DisplayState display = {COLOUR_SEGMENT, 0x07, false};

void detectAdapter() {
    constexpr uint16_t NO_EGA_ANSWER = 0x0010;
    uint16_t bx = biosEgaInfo();
    if (bx != NO_EGA_ANSWER) {
        display.videoSegment = (bx >> 8) == 0 ? COLOUR_SEGMENT : MONO_SEGMENT;
        return;
    }
    constexpr unsigned MONO_80X25 = 3;
    unsigned initialMode = (biosEquipment() >> 4) & 3u;
    display.videoSegment = initialMode == MONO_80X25 ? MONO_SEGMENT : COLOUR_SEGMENT;
}
