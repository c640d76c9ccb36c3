// The export-name rules: the header field's check, and the builder's given and default names.
#include "format/export_name.h"

#include <algorithm>
#include <cstring>

namespace format {

bool isDosNameCharacter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper-cased, each character DOS does not allow as '_', at most `limit` characters.
std::string dosPart(std::string_view text, size_t limit) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < limit; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // the rest of a UTF-8 sequence
        char c = upper(static_cast<char>(byte));
        out += isDosNameCharacter(c) ? c : '_';
    }
    return out;
}

}  // namespace

// The parts are measured, not cut out: the viewer checks the name it carries with these,
// and a cut (substr) brings the C++ library's range report along.
bool isDosDeviceName(std::string_view name) {
    const size_t baseSize = std::min(name.find('.'), name.size());  // DOS takes the part before the dot
    for (std::string_view device : DOS_DEVICE_NAMES)
        if (device.size() == baseSize &&
            std::equal(device.begin(), device.end(), name.begin(), [](char d, char c) { return upper(c) == d; }))
            return true;
    return false;
}

bool isBareDosName(std::string_view name) {
    const size_t dot = name.find('.');
    const size_t baseSize = std::min(dot, name.size());
    if (baseSize == 0 || baseSize > DOS_BASE_LENGTH) return false;
    if (dot != std::string_view::npos) {
        const size_t extensionSize = name.size() - dot - 1;
        if (extensionSize == 0 || extensionSize > DOS_EXTENSION_LENGTH) return false;
    }
    // Every character but the one dot (a second dot is no name character).
    for (size_t i = 0; i < name.size(); ++i)
        if (i != dot && !isDosNameCharacter(name[i])) return false;
    return !isDosDeviceName(name);
}

std::optional<std::string> normaliseExportName(std::string_view given) {
    std::string name;
    for (char c : given) name += upper(c);
    if (!isBareDosName(name)) return std::nullopt;
    return name;
}

std::string exportNameFromInput(std::string_view inputPath) {
    // The file name and its stem and extension as std::filesystem::path takes them apart:
    // a leading dot (".profile") and the names "." and ".." have no extension. Done by
    // hand: this file is linked into the Windows viewer, where <filesystem> would bring in
    // half a megabyte of locale code.
    size_t slash = inputPath.rfind('/');
    std::string_view file = slash == std::string_view::npos ? inputPath : inputPath.substr(slash + 1);
    size_t dot = file == ".." ? std::string_view::npos : file.rfind('.');
    if (dot == 0) dot = std::string_view::npos;
    std::string_view stem = file.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : file.substr(dot + 1);
    std::string base = dosPart(stem, 8);
    std::string suffix = dosPart(extension, 3);
    return base + "." + (suffix.empty() ? "TXT" : suffix);
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

std::string exportNameBesides(std::string_view name, std::initializer_list<std::string_view> taken) {
    auto isTaken = [&](std::string_view candidate) {
        return std::any_of(taken.begin(), taken.end(), [&](std::string_view t) { return sameNameIgnoringCase(candidate, t); });
    };
    if (!isTaken(name)) return std::string(name);
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, std::min(dot, DOS_BASE_LENGTH - 2));
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
    // Three candidates, all different, for at most two taken names: one is free.
    std::string candidate;
    for (char letter : {'F', 'G', 'H'}) {
        candidate = std::string(base) + '_' + letter + std::string(extension);
        if (!isTaken(candidate)) break;
    }
    return candidate;
}

namespace {

// Into anything that takes characters with +=: a std::string, a Message.
template <class Text>
void quoteInto(Text& out, std::string_view name) {
    out += '"';
    for (unsigned char c : name) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += '\\';
            out += 'x';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out += '"';
}

}  // namespace

std::string quoted(std::string_view name) {
    std::string out;
    quoteInto(out, name);
    return out;
}

void appendQuoted(Message& message, std::string_view name) { quoteInto(message, name); }

}  // namespace format
