// Fuzzes the ELF container check: it must never crash, never read outside the file, and
// hand back only what it has checked; what it accepts can be put into another executable.
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "format/elf_container.h"
#include "fuzz_support.h"

using fuzz_support::GuardedBytes;
using fuzz_support::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    format::CheckResult result = format::checkElfContainer(GuardedBytes(file));
    if (!result.ok()) return 0;

    const format::DocumentBlock& document = result.document;
    fuzz_support::requireSound(document);

    // Where the section header table ends the file, the block can be put in again, and
    // the check then finds the same block.
    format::ElfContainer again = format::putDocumentSection(file, document.header, document.records);
    if (!again.error.empty()) return 0;
    format::CheckResult second = format::checkElfContainer(again.bytes);
    require(second.ok() && second.document.records == document.records && second.document.header == document.header);
    return 0;
}
