// Access to the document's lines: a linear walk from the first record.
#include "core/document/document_image.h"

const LineRecord* findLine(uint16_t lineNumber) {
    auto record = reinterpret_cast<const LineRecord*>(imageFirstRecord());
    for (unsigned steps = lineNumber - 1u; steps != 0; --steps)
        record = nextRecord(record);
    return record;
}
