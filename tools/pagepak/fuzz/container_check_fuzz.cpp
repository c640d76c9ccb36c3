// Fuzzes the container check: it must never crash, never read below the block the trailer
// describes, and hand back only what it has checked.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "format/container.h"
#include "fuzz_support.h"

using fuzz_support::GuardedBytes;
using fuzz_support::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    // With bit 0 of the first byte set, the rest is a block and gets a fitting trailer, so
    // that the fuzzer spends its time on the header and the records.
    if (data[0] & 1) {
        uint32_t blockSize = static_cast<uint32_t>(file.size());
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(blockSize >> (8 * i)));
        file.insert(file.end(), format::MAGIC.begin(), format::MAGIC.end());
    }

    // Below the trailer only the block it names may be read.
    uint64_t lowest = file.size() >= format::TRAILER_SIZE ? file.size() - format::TRAILER_SIZE : 0;
    if (file.size() >= format::TRAILER_SIZE &&
        std::equal(format::MAGIC.begin(), format::MAGIC.end(), file.end() - format::MAGIC.size())) {
        const uint8_t* trailer = &file[lowest];
        uint64_t blockSize = trailer[0] | trailer[1] << 8 | trailer[2] << 16 | static_cast<uint64_t>(trailer[3]) << 24;
        if (blockSize <= lowest) lowest -= blockSize;
    }

    format::CheckResult result = format::checkContainer(GuardedBytes(file, lowest));
    if (!result.ok()) return 0;

    const format::DocumentBlock& document = result.document;
    fuzz_support::requireSound(document);

    // What was accepted, appended again, is accepted again with the same fields.
    std::vector<uint8_t> again = format::appendDocument({}, document.header, document.records);
    format::CheckResult second = format::checkContainer(again);
    require(second.ok() && second.document.records == document.records && second.document.header == document.header);
    return 0;
}
