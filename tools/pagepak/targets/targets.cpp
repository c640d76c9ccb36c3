// The target dispatch: the native container, the DOS executable, the web page and the
// Windows container.
#include "targets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dos_executable.h"
#include "carried/embedded_viewer.h"
#include "format/export_name.h"
#include "carried/dos_viewer_image.h"
#include "format/code_page.h"
#include "format/elf_container.h"
#include "format/file_bytes.h"
#include "web_page.h"
#include "carried/web_page_template.h"
#include "windows_resources.h"
#include "format/little_endian.h"
#include "format/utf8.h"
#include "format/windows_container.h"

namespace builder {

namespace {

using layout::PAGE_LINES;
constexpr char NO_DOS_VIEWER[] = "this pagepak was built without the DOS viewer";

// A text from the file as --info may print it: whatever the file holds, nothing reaches
// the terminal that it would take as an order (an escape sequence, a clipboard write).
// UTF-8 characters that are no controls stay as they are; a control character (C0, DEL,
// C1) and each byte that is not part of a UTF-8 character show as \xNN, and a backslash
// as \\, so that what is shown reads back as one text only.
std::string shownSafely(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t length = format::decodeUtf8(text, at, c);
        const bool whole = length != 0;
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (whole && !control) {
            if (c == '\\') out += '\\';
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        // One byte at a time: the bytes of a C1 control's UTF-8 form, or one that is no UTF-8.
        const size_t count = whole ? length : 1;
        for (size_t i = 0; i < count; ++i) {
            uint8_t byte = static_cast<uint8_t>(text[at + i]);
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
        at += count;
    }
    return out;
}

// One line of --info: lower-case words, a colon, one space, the value, shown safely (the
// values come from the file).
std::string field(std::string_view key, std::string_view value) {
    return std::string(key) + ": " + shownSafely(value) + "\n";
}

std::string describeBlock(const char* target, const format::DocumentBlock& document) {
    char colours[3];
    std::snprintf(colours, sizeof colours, "%02X", document.colourAttribute);
    return field("target", target) + field("lines", std::to_string(document.lineCount)) +
           field("pages", std::to_string((document.lineCount + PAGE_LINES - 1) / PAGE_LINES)) +
           field("colour attribute", colours) + field("export name", document.exportFileName) +
           field("document bytes", std::to_string(document.header.size() + document.records.size()));
}

std::string titleLine(const std::string& title) { return field("title", title); }

// The language its <html lang="..."> element names, the page's first tag after the doctype.
std::string pageLanguage(std::span<const uint8_t> page) {
    std::string_view start(reinterpret_cast<const char*>(page.data()), page.size());
    constexpr std::string_view OPEN = "<html lang=\"";
    size_t open = start.find(OPEN);
    if (open == std::string::npos) return "";
    size_t close = start.find('"', open + OPEN.size());
    return close == std::string::npos ? "" : std::string(start.substr(open + OPEN.size(), close - open - OPEN.size()));
}

// A DOS PC shows the bytes in the code page it has loaded.
std::string codePageLine(uint16_t codePage) {
    std::string number = std::to_string(codePage);
    if (codePage == code_page::DEFAULT) return field("code page", number);
    return field("code page", number + " (on DOS: MODE CON CP SELECT=" + number + ")");
}

// The text of a page's <title> element (which stands before the lines and the script), its
// character references (&amp; &lt;) undone.
std::string pageTitle(std::span<const uint8_t> page) {
    std::string_view start(reinterpret_cast<const char*>(page.data()), page.size());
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
bool fileIsPe(const format::FileBytes& file) {
    uint8_t mz[64] = {};
    if (!file.read(0, mz, sizeof mz) || mz[0] != 'M' || mz[1] != 'Z') return false;
    uint8_t signature[4] = {};
    return file.read(format::getU32(mz + 0x3C), signature, sizeof signature) && std::memcmp(signature, "PE\0\0", 4) == 0;
}

// UTF-16 of a title, which is UTF-8 (the options and the default title make sure of it).
std::u16string utf16(std::string_view text) {
    std::u16string out;
    for (size_t at = 0; at < text.size();) {
        uint8_t first = static_cast<uint8_t>(text[at]);
        size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? first : first & (0x7F >> length);
        for (size_t i = 1; i < length && at + i < text.size(); ++i) c = c << 6 | (text[at + i] & 0x3F);
        at += length;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// The viewer with the document's title as its description (what Explorer shows for the
// file) and in the title field the console window shows, then the document.
std::vector<uint8_t> windowsDocument(std::string_view title, std::span<const uint8_t> header,
                                     std::span<const uint8_t> records, uint16_t codePage, bool (*isMark)(char32_t),
                                     std::string& error) {
    std::vector<uint8_t> viewer(windowsViewer().begin(), windowsViewer().end());
    error = windows_resources::fillDescription(viewer, utf16(title), isMark);
    if (!error.empty()) {
        error = "the Windows viewer in this pagepak is unsound: " + error;
        return {};
    }
    return format::appendWindowsDocument(viewer, title, header, records, codePage);
}

// The processor of a native document, from its ELF header's machine field.
std::string archLine(const std::vector<uint8_t>& start) {
    constexpr uint16_t MACHINE_X86_64 = 62, MACHINE_AARCH64 = 183;
    if (start.size() < 20) return "";
    uint16_t machine = static_cast<uint16_t>(start[18] | start[19] << 8);
    if (machine == MACHINE_X86_64) return field("arch", "x86-64");
    if (machine == MACHINE_AARCH64) return field("arch", "arm64");
    return field("arch", "unknown (ELF machine " + std::to_string(machine) + ")");
}

// The file's first bytes, as many as it has up to count.
std::vector<uint8_t> startOf(const format::FileBytes& file, size_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(file.size(), count)));
    if (!file.read(0, bytes.data(), bytes.size())) bytes.clear();
    return bytes;
}

}  // namespace

Executable makeExecutable(Target target, Arch arch, std::span<const uint8_t> header, std::span<const uint8_t> records,
                          std::string_view title, std::string_view language, uint16_t codePage,
                          bool (*isMark)(char32_t)) {
    Executable executable;
    switch (target) {
    case Target::Native: {
        std::span<const uint8_t> viewer = arch == Arch::Arm64 ? nativeViewerArm64() : nativeViewer();
        if (viewer.empty()) {
            executable.error = "this pagepak was built without the arm64 native viewer (the build found no "
                               "g++-aarch64-linux-gnu)";
            break;
        }
        format::ElfContainer built = format::putDocumentSection(viewer, header, records);
        executable.bytes = std::move(built.bytes);
        executable.error = std::move(built.error);
        if (executable.error.empty() && !format::putCodePageSection(executable.bytes, codePage) && codePage != code_page::DEFAULT)
            executable.error = "the Linux viewer in this pagepak has no place for the code page";
        executable.runBit = true;
        break;
    }
    case Target::Windows:
        if (windowsViewer().empty()) {
            executable.error = "this pagepak was built without the Windows viewer (the build found no mingw-w64)";
            break;
        }
        executable.bytes = windowsDocument(title, header, records, codePage, isMark, executable.error);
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
        // The other targets take every text the text rules take, up to the longest document.
        if (built.tooLarge) executable.error += "; the native, windows and web targets take a text this size (--target native, windows or web)";
        break;
    }
    case Target::Web: {
        web_page::Built built = web_page::makePage(web_page::pageTemplate(), header, records, title, language, codePage);
        executable.bytes = std::move(built.bytes);
        executable.error = std::move(built.error);
        break;
    }
    }
    return executable;
}

std::string defaultOutputPath(Target target, const std::string& input, PathStyle paths) {
    if (target == Target::Native) return replaceExtension(input, "", paths);
    if (target == Target::Web) return replaceExtension(input, ".html", paths);
    // Windows: ".win.exe" in place of the extension. The DOS target's default name never
    // holds a dot before its .EXE, so the two cannot be one file, even where the file
    // system ignores case.
    if (target == Target::Windows) return replaceExtension(input, ".win.exe", paths);
    // DOS: the input's base name upper-cased and cut to 8 characters, as the export name
    // makes it (characters DOS does not take become '_'), with .EXE.
    std::string name = format::exportNameFromInput(fileNameOf(input, paths));
    return replaceFileName(input, name.substr(0, name.find('.')) + ".EXE", paths);
}

Description describeDocument(const format::FileBytes& file) {
    Description description;
    // The whole file, for the containers that are checked in memory.
    auto whole = [&](std::vector<uint8_t>& bytes) {
        bytes.resize(static_cast<size_t>(file.size()));
        if (file.read(0, bytes.data(), bytes.size())) return true;
        description.error = "cannot read the file";
        return false;
    };
    std::vector<uint8_t> bytes;
    // A Windows document is a PE file, which starts with MZ too: told apart first.
    if (fileIsPe(file)) {
        if (!whole(bytes)) return description;
        format::CheckResult windows = format::checkWindowsContainer(bytes);
        windows_resources::Description version = windows_resources::readDescription(bytes);
        if (!windows.ok()) {
            description.error = windows.error;
        } else if (!version.error.empty() && version.error != "it has no resources" &&
                   version.error != "it has no version resource") {
            description.error = version.error;  // damaged; a document made before viewers carried one has none
        } else {
            description.text = describeBlock("windows", windows.document) +
                               codePageLine(format::windowsDocumentCodePage(format::SpanBytes(bytes))) +
                               titleLine(format::windowsDocumentTitle(bytes));
            if (version.error.empty()) description.text += field("description", version.text);
        }
        return description;
    }
    const std::vector<uint8_t> start = startOf(file, 64);
    if (dos_executable::looksLikeMz(start)) {
        if (dos_viewer::image().empty()) {
            description.error = NO_DOS_VIEWER;
            return description;
        }
        dos_executable::ReadResult dos = dos_executable::readExecutableFile(file, dos_viewer::image());
        if (dos.ok()) description.text = describeBlock("dos", dos.document);
        else description.error = dos.error;
        return description;
    }
    if (web_page::looksLikeHtml(start)) {
        web_page::ReadResult web = web_page::readPageFile(file);
        if (web.ok()) {
            const std::vector<uint8_t> head = startOf(file, 64 << 10);
            description.text = describeBlock("web", web.document) + codePageLine(web.codePage) + titleLine(pageTitle(head));
            if (std::string language = pageLanguage(head); !language.empty()) description.text += field("language", language);
        }
        else description.error = web.error;
        return description;
    }
    format::CheckResult native = format::looksLikeElf(start) ? format::checkElfContainer(file)
                                                                                          : format::checkContainer(file);
    if (native.ok())
        description.text = describeBlock("native", native.document) + archLine(start) +
                           codePageLine(format::looksLikeElf(start) ? format::elfCodePage(file) : 437);
    else description.error = native.error;
    return description;
}

}  // namespace builder
