// Finding, reading and checking the program's own file, signed or not.
#include "platform/windows/own_document.h"

#include <windows.h>

#include <string>

#include "format/windows_container.h"
#include "platform/windows/console.h"

namespace windows_document {

namespace {

// The file's bytes through one handle, each read at its own offset.
class HandleBytes : public format::FileBytes {
public:
    HandleBytes(HANDLE file, uint64_t size) : file_(file), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, uint8_t* out, size_t count) const override {
        if (offset > size_ || count > size_ - offset) return false;
        while (count > 0) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            DWORD chunk = static_cast<DWORD>(count < (1u << 30) ? count : (1u << 30)), got = 0;
            if (!ReadFile(file_, out, chunk, &got, &at) || got == 0) return false;
            out += got;
            offset += got;
            count -= got;
        }
        return true;
    }

private:
    HANDLE file_;
    uint64_t size_;
};

std::wstring ownPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

// The file's name without its folder, as UTF-8 for the message.
std::string programName(const std::wstring& path) {
    size_t folder = path.find_last_of(L"\\/");
    std::wstring name = folder == std::wstring::npos ? path : path.substr(folder + 1);
    if (name.empty()) name = L"pagepak-viewer";
    int length = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

format::CheckResult checkOwnFile(const std::wstring& path) {
    format::CheckResult result;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) {
        result.error = "cannot read the program's own file (error " + std::to_string(GetLastError()) + ")";
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        return result;
    }
    result = format::checkWindowsContainer(HandleBytes(file, static_cast<uint64_t>(size.QuadPart)));
    CloseHandle(file);
    return result;
}

}  // namespace

bool loadOwnDocument(windows_pc::Machine& machine) {
    std::wstring path = ownPath();
    format::CheckResult checked;
    if (path.empty()) checked.error = "cannot find the program's own file";
    else checked = checkOwnFile(path);
    if (!checked.ok()) {
        std::string message = programName(path) + ": " + checked.error + "; rebuild the file with pagepak\r\n";
        windows_console::writeMessage(2, message.data(), message.size());
        return false;
    }
    machine.header = std::move(checked.document.header);
    machine.records = std::move(checked.document.records);
    return true;
}

}  // namespace windows_document
