// Prints, as JSON, the shared block damage table (tests/format/block_damage.h) done to the
// browser tests' sound page, in the page's own form: the header's bytes and the lines of
// the document element, with the words the block check says of each damaged block.
//
// A page holds its records as lines, each line's length being its count of characters, so
// a damaged record is written as the line its length byte frames: that many bytes, and
// blanks past the block's end where the byte claims more than follow. A check must never
// read those blanks; a damage for which the check says other words of the page's lines
// than of the damaged block (the last record cut short, which as lines is sound) has no
// page form and is printed with "lines": null, for the browser test to account for.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "format/block.h"
#include "format/block_damage.h"
#include "format/cp437.h"
#include "format/utf8.h"

namespace {

using block_damage::Bytes;

// The page that browser_test.py writes for its damages: "Line 1" to "Line 3", from
// sound.txt, whose export name is SOUND_F.TXT (pagepak keeps it off the input's name).
const std::vector<std::string> SOUND_LINES = {"Line 1", "Line 2", "Line 3"};

Bytes soundHeader() {
    format::HeaderFields fields;
    fields.lineCount = static_cast<uint16_t>(SOUND_LINES.size());
    fields.exportFileName = "SOUND_F.TXT";
    auto header = format::encodeHeader(fields);
    return Bytes(header.begin(), header.end());
}

// The lines these records make on a page, each as many bytes as its length byte says.
std::vector<Bytes> framedLines(const Bytes& records) {
    std::vector<Bytes> lines;
    for (size_t at = 0; at < records.size(); at += 1 + records[at]) {
        Bytes line(records.begin() + static_cast<ptrdiff_t>(at + 1),
                   records.begin() + static_cast<ptrdiff_t>(std::min(records.size(), at + 1 + records[at])));
        line.resize(records[at], ' ');
        lines.push_back(line);
    }
    return lines;
}

Bytes recordsOf(const std::vector<Bytes>& lines) {
    Bytes records;
    for (const Bytes& line : lines) {
        records.push_back(static_cast<uint8_t>(line.size()));
        records.insert(records.end(), line.begin(), line.end());
    }
    return records;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string bytesArray(const Bytes& bytes) {
    std::string out = "[";
    for (size_t i = 0; i < bytes.size(); ++i) out += (i ? "," : "") + std::to_string(bytes[i]);
    return out + "]";
}

// A line as the builder writes it: each byte's glyph, 00h (a blank to look at) as U+2400.
std::string lineText(const Bytes& line) {
    std::string text;
    for (uint8_t byte : line) format::appendUtf8(text, byte == 0 ? U'\u2400' : cp437::toUnicode(byte));
    return text;
}

std::string linesArray(const std::vector<Bytes>& lines) {
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "," : "") + quoted(lineText(lines[i]));
    return out + "]";
}

}  // namespace

int main() {
    const Bytes header = soundHeader(), records = format::encodeRecords(SOUND_LINES);
    if (!format::checkBlock(header, records).ok()) {
        std::fprintf(stderr, "block_damages: the sound block is not sound\n");
        return 1;
    }
    std::string out = "{\"sound\":{\"header\":" + bytesArray(header) + ",\"lines\":" +
                      linesArray(framedLines(records)) + "},\n\"damages\":[";
    bool first = true;
    for (const block_damage::Damage& damage : block_damage::DAMAGES) {
        Bytes damagedHeader = header, damagedRecords = records;
        damage.apply(damagedHeader, damagedRecords);
        const std::string error = format::checkBlock(damagedHeader, damagedRecords).error;
        if (error.find(damage.message) == std::string::npos) {
            std::fprintf(stderr, "block_damages: %s: the check says \"%s\", not \"%s\"\n", damage.name,
                         error.c_str(), damage.message);
            return 1;
        }
        const std::vector<Bytes> lines = framedLines(damagedRecords);
        const bool pageForm = format::checkBlock(damagedHeader, recordsOf(lines)).error == error;
        out += std::string(first ? "\n" : ",\n") + "{\"name\":" + quoted(damage.name) +
               ",\"header\":" + bytesArray(damagedHeader) + ",\"lines\":" + (pageForm ? linesArray(lines) : "null") +
               ",\"message\":" + quoted(damage.message) + ",\"error\":" + quoted(error) + "}";
        first = false;
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
