// Paths taken apart by hand, the same on every system the builder runs on: <filesystem>
// converts a Windows path to the ANSI code page on the way, which loses the characters a
// UTF-8 name holds beyond it.
#include "paths.h"

namespace builder {

namespace {

bool isSeparator(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

// Where the file name starts.
size_t fileNameStart(std::string_view path, PathStyle style) {
    size_t start = 0;
    // A drive letter and its colon: "C:notes.txt" is notes.txt in drive C's current directory.
    if (style == PathStyle::Windows && path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        start = 2;
    for (size_t i = path.size(); i > start; --i)
        if (isSeparator(path[i - 1], style)) return i;
    return start;
}

}  // namespace

std::string_view fileNameOf(std::string_view path, PathStyle style) { return path.substr(fileNameStart(path, style)); }

std::string_view directoryPartOf(std::string_view path, PathStyle style) {
    return path.substr(0, fileNameStart(path, style));
}

std::string directoryOf(std::string_view path, PathStyle style) {
    std::string_view directory = directoryPartOf(path, style);
    if (directory.empty()) return ".";
    // Without its separators at the end, but a root ("/", "C:\\") or a drive ("C:") whole.
    size_t end = directory.size();
    while (end > 0 && isSeparator(directory[end - 1], style)) --end;
    if (end == 0 || (style == PathStyle::Windows && directory[end - 1] == ':'))
        end = end == directory.size() ? end : end + 1;
    return std::string(directory.substr(0, end));
}

std::string replaceExtension(std::string_view path, std::string_view extension, PathStyle style) {
    std::string_view name = fileNameOf(path, style);
    size_t dot = name == ".." ? std::string_view::npos : name.rfind('.');
    if (dot == 0) dot = std::string_view::npos;
    std::string_view stem = name.substr(0, dot);
    return std::string(directoryPartOf(path, style)) + std::string(stem) + std::string(extension);
}

std::string replaceFileName(std::string_view path, std::string_view name, PathStyle style) {
    return std::string(directoryPartOf(path, style)) + std::string(name);
}

std::string asWindowsOpensIt(std::string_view path) {
    if (path.starts_with("\\\\?\\")) return std::string(path);
    const size_t nameStart = path.size() - fileNameOf(path, PathStyle::Windows).size();
    size_t end = path.size();
    while (end > nameStart && (path[end - 1] == '.' || path[end - 1] == ' ')) --end;
    return std::string(path.substr(0, end > nameStart ? end : path.size()));
}

}  // namespace builder
