// Taking a path apart as the system the builder runs on names files: POSIX paths with '/',
// or Windows paths with '\' and '/' and a drive ("C:\Docs\notes.txt", "C:notes.txt").
// Paths stay UTF-8 strings throughout; nothing here asks the file system.
#pragma once

#include <string>
#include <string_view>

namespace builder {

enum class PathStyle { Posix, Windows };

// How the system this builder is compiled for names files.
#ifdef _WIN32
constexpr PathStyle HOST_PATH_STYLE = PathStyle::Windows;
#else
constexpr PathStyle HOST_PATH_STYLE = PathStyle::Posix;
#endif

// The file name: what follows the last separator (or a Windows drive); "" when the path
// ends in a separator.
std::string_view fileNameOf(std::string_view path, PathStyle style);

// Everything before the file name, separators and drive included ("docs/", "C:\", "C:");
// "" for a bare file name.
std::string_view directoryPartOf(std::string_view path, PathStyle style);

// The directory a file is created in, for messages and for a file written beside it:
// the directory part without its last separator ("docs", "C:\" and "/" kept whole), "."
// for a bare file name.
std::string directoryOf(std::string_view path, PathStyle style);

// The path with its file name's extension (from its last dot) replaced by extension (which
// holds its dot, or is "" to drop it), as std::filesystem::path::replace_extension does: a
// name that starts with its only dot (".profile"), "." and ".." have no extension.
std::string replaceExtension(std::string_view path, std::string_view extension, PathStyle style);

// The path with its file name replaced by name.
std::string replaceFileName(std::string_view path, std::string_view name, PathStyle style);

// The path as Windows opens it: the dots and blanks that end its file name dropped
// ("doc.exe." and "doc.htm  " are doc.exe and doc.htm), unless nothing of the name would
// be left or the path starts with \\?\, which Windows takes as it stands.
std::string asWindowsOpensIt(std::string_view path);

}  // namespace builder
