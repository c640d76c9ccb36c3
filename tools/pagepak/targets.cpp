// The target dispatch: the native container, the DOS executable, the web page and the
// Windows container.
#include "targets.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "dos_executable.h"
#include "embedded_viewer.h"
#include "format/export_name.h"
#include "dos_viewer_image.h"
#include "format/elf_container.h"
#include "format/file_bytes.h"
#include "web_page.h"
#include "web_page_template.h"
#include "format/little_endian.h"
#include "format/windows_container.h"

// Configured with PAGEPAK_DOS off, pagepak carries no DOS viewer and says so for the dos
// target and for --info on a DOS executable.
#ifdef PAGEPAK_WITHOUT_DOS_VIEWER
std::span<const uint8_t> dos_viewer::image() { return {}; }
#endif

namespace builder {

namespace {

using layout::PAGE_LINES;
constexpr char NO_DOS_VIEWER[] = "this pagepak was built without the DOS viewer";

std::string describeBlock(const char* target, const format::DocumentBlock& document) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "target:          %s\n"
                  "lineCount:       %u\n"
                  "pages:           %u\n"
                  "colourAttribute: %02X\n"
                  "export name:     %s\n"
                  "document bytes:  %zu\n",
                  target, document.lineCount, (document.lineCount + PAGE_LINES - 1) / PAGE_LINES,
                  document.colourAttribute, document.exportFileName.c_str(),
                  document.header.size() + document.records.size());
    return text;
}

std::string titleLine(const std::string& title) { return "title:           " + title + "\n"; }

// The text of a page's <title> element, its character references (&amp; &lt;) undone.
std::string pageTitle(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string start(64 << 10, '\0');  // the title stands in the head, before the scripts
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<size_t>(in.gcount()));
    size_t open = start.find("<title>"), close = start.find("</title>");
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    std::string title;
    for (size_t at = open + 7; at < close;) {
        if (start.compare(at, 5, "&amp;") == 0) title += '&', at += 5;
        else if (start.compare(at, 4, "&lt;") == 0) title += '<', at += 4;
        else title += start[at++];
    }
    return title;
}

// MZ, and at the offset its header's word at 3Ch gives, the PE signature.
bool fileIsPe(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t mz[64] = {};
    if (!in.read(reinterpret_cast<char*>(mz), sizeof mz) || mz[0] != 'M' || mz[1] != 'Z') return false;
    uint32_t at = format::getU32(mz + 0x3C);
    char signature[4] = {};
    return in.seekg(at) && in.read(signature, sizeof signature) && std::memcmp(signature, "PE\0\0", 4) == 0;
}

bool fileStartsWithElf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t start[4] = {};
    return in.read(reinterpret_cast<char*>(start), sizeof start) && format::looksLikeElf(start);
}

}  // namespace

Executable makeExecutable(Target target, std::span<const uint8_t> header, std::span<const uint8_t> records,
                          std::string_view title, std::string_view language) {
    Executable executable;
    switch (target) {
    case Target::Native: {
        format::ElfContainer built = format::putDocumentSection(nativeViewer(), header, records);
        executable.bytes = std::move(built.bytes);
        executable.error = std::move(built.error);
        executable.runBit = true;
        break;
    }
    case Target::Windows:
        if (windowsViewer().empty()) {
            executable.error = "this pagepak was built without the Windows viewer (the build found no mingw-w64)";
            break;
        }
        executable.bytes = format::appendWindowsDocument(windowsViewer(), title, header, records);
        executable.runBit = true;  // where Wine is registered with the kernel, it runs as it is
        break;
    case Target::Dos: {
        if (dos_viewer::image().empty()) {
            executable.error = NO_DOS_VIEWER;
            break;
        }
        dos_executable::Built built = dos_executable::makeExecutable(dos_viewer::image(), header, records);
        executable.bytes = std::move(built.bytes);
        executable.error = std::move(built.error);
        executable.inputAtFault = built.tooLarge;
        break;
    }
    case Target::Web: {
        web_page::Built built = web_page::makePage(web_page::pageTemplate(), header, records, title, language);
        executable.bytes = std::move(built.bytes);
        executable.error = std::move(built.error);
        break;
    }
    }
    return executable;
}

std::string defaultOutputPath(Target target, const std::string& input) {
    std::filesystem::path path(input);
    if (target == Target::Native) return path.replace_extension().string();
    if (target == Target::Web) return path.replace_extension(".html").string();
    // Windows: ".win.exe" in place of the extension. The DOS target's default name never
    // holds a dot before its .EXE, so the two cannot be one file, even where the file
    // system ignores case.
    if (target == Target::Windows) return path.replace_extension(".win.exe").string();
    // DOS: the input's base name upper-cased and cut to 8 characters, as the export name
    // makes it (characters DOS does not take become '_'), with .EXE.
    std::string name = format::exportNameFromInput(input);
    return path.replace_filename(name.substr(0, name.find('.')) + ".EXE").string();
}

Description describeExecutable(const std::string& path) {
    Description description;
    // A Windows document is a PE file, which starts with MZ too: told apart first.
    if (fileIsPe(path)) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        format::CheckResult windows = format::checkWindowsContainer(bytes);
        if (windows.ok())
            description.text = describeBlock("windows", windows.document) + titleLine(format::windowsDocumentTitle(bytes));
        else description.error = windows.error;
        return description;
    }
    if (dos_executable::fileStartsWithMz(path)) {
        if (dos_viewer::image().empty()) {
            description.error = NO_DOS_VIEWER;
            return description;
        }
        dos_executable::ReadResult dos = dos_executable::readExecutableFile(path, dos_viewer::image());
        if (dos.ok()) description.text = describeBlock("dos", dos.document);
        else description.error = dos.error;
        return description;
    }
    if (web_page::fileStartsLikeHtml(path)) {
        web_page::ReadResult web = web_page::readPageFile(path);
        if (web.ok()) description.text = describeBlock("web", web.document) + titleLine(pageTitle(path));
        else description.error = web.error;
        return description;
    }
    format::CheckResult native = fileStartsWithElf(path) ? format::checkContainerFile(path, format::checkElfContainer)
                                                         : format::checkContainerFile(path);
    if (native.ok()) description.text = describeBlock("native", native.document);
    else description.error = native.error;
    return description;
}

}  // namespace builder
