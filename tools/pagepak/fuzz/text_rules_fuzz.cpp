// Fuzzes the text rules: whatever the bytes, the lines fit the format, and a text that is
// accepted makes a container that the viewer's check accepts.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "format/block.h"
#include "format/code_page.h"
#include "format/container.h"
#include "text/text_rules.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the options.
    builder::TextOptions options;
    options.encoding = static_cast<builder::Encoding>(data[0] % builder::ENCODING_COUNT);
    options.wrap = (data[0] & 0x10) == 0;
    options.strict = (data[0] & 0x20) != 0;
    options.utf16Order = static_cast<builder::Utf16Order>((data[0] >> 6) % 3);  // a UTF-16 text without its mark
    // The length chooses the code page: auto, or one of them.
    options.codePage = size % (code_page::COUNT + 1) == 0 ? 0 : code_page::NUMBERS[size % (code_page::COUNT + 1) - 1];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    builder::TextResult result = builder::convertText(text, options);
    const std::vector<std::string> lines = result.lines();
    require(lines.size() == result.lineCount && lines.size() <= layout::MAX_LINE_COUNT);
    require(format::encodeRecords(lines) == result.records);  // every byte of the records is in a line
    for (const std::string& line : lines) {
        require(!line.empty() && line.size() <= layout::MAX_LINE_LENGTH);
        require(line == " " || line.back() != ' ');  // trailing blanks are dropped
    }
    require(result.readAs != builder::Encoding::Auto);
    require(code_page::indexOf(result.codePage) >= 0 && (options.codePage == 0 || result.codePage == options.codePage));
    // The summaries stay short whatever the text holds: six lines of stray bytes, ten of
    // characters.
    require(result.warnings.size() <= 16);
    if (!result.errors.empty()) return 0;
    require(!lines.empty());

    format::HeaderFields fields;
    fields.lineCount = static_cast<uint16_t>(result.lineCount);
    fields.exportFileName = "FUZZ.TXT";
    auto header = format::encodeHeader(fields);
    auto file = format::appendDocument({}, header, result.records);
    require(format::checkContainer(file).ok());
    return 0;
}
