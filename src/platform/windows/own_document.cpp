// Finding, reading and checking the program's own file, signed or not.
#include "platform/windows/own_document.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "format/handle_bytes.h"
#include "format/utf16.h"
#include "format/windows_container.h"
#include "platform/windows/console.h"

namespace windows_document {

namespace {

using format::HandleBytes;
using format::utf8;
using format::wide;

// The system's words for an error, without the full stop and line end FormatMessage puts
// last; its number when the system has no words for it.
std::string systemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = text && length ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    while (!reason.empty() && std::wstring_view(L"\r\n .").find(reason.back()) != std::wstring_view::npos)
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : utf8(reason);
}

// The program's own file; empty, with the system's error in error, when it has none.
std::wstring ownPath(DWORD& error) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        error = GetLastError();
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768) return {};  // error is ERROR_INSUFFICIENT_BUFFER
        path.resize(path.size() * 2);
    }
}

// The file's name without its folder, as UTF-8 for the message.
std::string programName(const std::wstring& path) {
    size_t folder = path.find_last_of(L"\\/");
    std::wstring name = folder == std::wstring::npos ? path : path.substr(folder + 1);
    return name.empty() ? "pagepak-viewer" : utf8(name);
}

// The check of the container, and the title and the code page in front of its block; a file that cannot be
// opened or read gives the system's error in systemError instead.
format::CheckResult checkOwnFile(const std::wstring& path, std::string& title, uint16_t& codePage,
                                 char16_t (&glyphs)[128]) {
    format::CheckResult result;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) {
        result.systemError = static_cast<int>(GetLastError());
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        return result;
    }
    HandleBytes bytes(file, static_cast<uint64_t>(size.QuadPart));
    result = format::checkWindowsContainer(bytes);
    if (result.ok()) {
        title = format::windowsDocumentTitle(bytes);
        codePage = format::windowsDocumentCodePage(bytes, &glyphs);
    }
    CloseHandle(file);
    if (bytes.failure() != 0) {
        result = {};
        result.systemError = static_cast<int>(bytes.failure());
    }
    return result;
}

}  // namespace

bool loadOwnDocument(pc::Machine& machine) {
    DWORD error = 0;
    std::wstring path = ownPath(error);
    format::CheckResult checked;
    std::string title;
    uint16_t codePage = 437;
    static char16_t glyphs[128];  // the document's code page above 7Fh, for the whole run
    if (path.empty()) checked.systemError = static_cast<int>(error);
    else checked = checkOwnFile(path, title, codePage, glyphs);
    if (!checked.ok() || checked.systemError != 0) {
        // Rebuilding helps only where the document is missing or damaged; otherwise say
        // what keeps the program from its file.
        std::string message = programName(path) + ": ";
        DWORD systemError = static_cast<DWORD>(checked.systemError);
        if (path.empty()) {
            message += "cannot find its own file: " + systemReason(systemError);
        } else if (systemError != 0) {
            message += "cannot read its own file (" + utf8(path) + "): " + systemReason(systemError);
            if (systemError == ERROR_ACCESS_DENIED)
                message += "; it holds the document, so it needs read access as well as execute access";
        } else {
            message += checked.error + "; rebuild the file with pagepak";
        }
        message += "\r\n";
        windows_console::writeMessage(2, message.data(), message.size());
        return false;
    }
    windows_console::setTitle(wide(title));
    if (codePage != 437) windows_console::setHighGlyphs(glyphs);
    static format::CheckResult kept;  // the document stays until the process ends
    kept = std::move(checked);
    machine.setDocumentAt(kept.document.header.data(), kept.document.records.data(), kept.document.records.size());
    return true;
}

}  // namespace windows_document
