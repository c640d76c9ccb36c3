// Export-name rules of the builder, on top of the header field's own check.
#include "export_name.h"

#include <filesystem>

#include "platform/native/container.h"

namespace builder {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper-cased, each character DOS does not allow as '_', at most `limit` characters.
std::string dosPart(std::string_view text, size_t limit) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < limit; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // the rest of a UTF-8 sequence
        std::string one(1, upper(static_cast<char>(byte)));
        out += container::isBareDosName(one) ? one[0] : '_';
    }
    return out;
}

}  // namespace

std::optional<std::string> normaliseExportName(std::string_view given) {
    std::string name;
    for (char c : given) name += upper(c);
    if (!container::isBareDosName(name)) return std::nullopt;
    return name;
}

std::string exportNameFromInput(std::string_view inputPath) {
    std::filesystem::path file = std::filesystem::path(inputPath).filename();
    std::string stem = file.stem().string();
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);  // the dot
    std::string base = dosPart(stem, 8);
    std::string suffix = dosPart(extension, 3);
    return base + "." + (suffix.empty() ? "TXT" : suffix);
}

}  // namespace builder
