// The words for each code page; the glyph tables themselves are generated.
#include "format/code_page.h"

namespace code_page {

const char* describe(uint16_t number) {
    switch (number) {
    case 437: return "United States";
    case 850: return "Western European";
    case 852: return "Central European";
    case 857: return "Turkish";
    case 860: return "Portuguese";
    case 863: return "Canadian French";
    case 865: return "Nordic";
    case 866: return "Cyrillic";
    case 737: return "Greek";
    }
    return "";
}

}  // namespace code_page
