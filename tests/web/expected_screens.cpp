// Prints, as JSON, what the model PC shows for the shared key scripts and for the switches:
// the page the browser tests hold the web target to. For each script, the screen when the
// viewer asks for the key after it, and the screen after the closing Esc.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "cases/viewer_cases.h"
#include "format/cp437.h"
#include "format/utf8.h"
#include "platform/native/model_pc.h"
#include "support/document_builder.h"

namespace {

using namespace testing_support;

using format::utf8;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string bytesArray(std::string_view bytes) {
    std::string out = "[";
    for (size_t i = 0; i < bytes.size(); ++i) out += (i ? "," : "") + std::to_string(static_cast<uint8_t>(bytes[i]));
    return out + "]";
}

// The shown screen: each row's glyphs, each row's attributes as hex pairs, the cursor.
std::string screenJson(model::ModelPc& pc) {
    std::string rows, attributes;
    for (unsigned row = 0; row < model::ROWS; ++row) {
        std::string text, hex;
        for (unsigned column = 0; column < model::COLUMNS; ++column) {
            uint16_t cell = pc.cell(row, column);
            text += utf8(cp437::toUnicode(static_cast<uint8_t>(cell & 0xFF)));
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", cell >> 8);
            hex += pair;
        }
        rows += (row ? "," : "") + quoted(text);
        attributes += (row ? "," : "") + quoted(hex);
    }
    return "{\"rows\":[" + rows + "],\"attributes\":[" + attributes + "],\"cursor\":{\"shape\":" +
           std::to_string(pc.cursorShape) + ",\"row\":" + std::to_string(pc.cursorRow) +
           ",\"column\":" + std::to_string(pc.cursorColumn) + "},\"border\":" + std::to_string(pc.border) + "}";
}

// A model PC as the page sets one up: a VGA in colour, standard output on the screen.
void prepare(model::ScriptedPc& pc, unsigned lines, const std::string& tail) {
    pc.stdoutIsConsole = true;
    pc.setRawTail(tail);
    loadDocument(pc, makeImage(numberedLines(lines)));
}

std::string caseJson(const viewer_cases::ViewerCase& c) {
    model::ScriptedPc waiting, ended;
    prepare(waiting, c.lines, "");
    runUntilNextKey(waiting, std::string(c.keys));
    prepare(ended, c.lines, "");
    runOnModelPc(ended, std::string(c.keys) + "\x1b");
    return "{\"name\":" + quoted(c.name) + ",\"lines\":" + std::to_string(c.lines) + ",\"keys\":" + bytesArray(c.keys) +
           ",\"top\":" + std::to_string(c.expectedTop) + ",\"waiting\":" + screenJson(waiting) +
           ",\"ended\":" + screenJson(ended) + "}";
}

// A run with a command tail: the screen when it asks for a key after these, or at its end.
std::string switchJson(const char* name, const std::string& tail, const std::string& keys, bool toTheEnd) {
    model::ScriptedPc pc;
    prepare(pc, 203, tail);
    if (toTheEnd) runOnModelPc(pc, keys);
    else runUntilNextKey(pc, keys);
    return "{\"name\":" + quoted(name) + ",\"tail\":" + quoted(tail) + ",\"keys\":" + bytesArray(keys) +
           ",\"screen\":" + screenJson(pc) + "}";
}

}  // namespace

int main() {
    std::string out = "{\"cases\":[";
    bool first = true;
    using Table = std::span<const viewer_cases::ViewerCase>;
    for (Table table : {Table(viewer_cases::navigationCases), Table(viewer_cases::pageEntryCases)}) {
        for (const viewer_cases::ViewerCase& c : table) {
            out += (first ? "" : ",\n") + caseJson(c);
            first = false;
        }
    }
    out += "],\n\"switches\":[";
    out += switchJson("usage", " /x", "", true) + ",\n";
    out += switchJson("upper-case F", " /F", "", true) + ",\n";
    out += switchJson("two blanks before /c", "  /c", "", true) + ",\n";
    out += switchJson("snow-safe", " /c", std::string("\0\x51", 2), false) + ",\n";
    out += switchJson("printer question", " /h", "", false) + ",\n";
    out += switchJson("printer declined", " /h", "n", true);
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
