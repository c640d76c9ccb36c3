// pagepak.exe, the builder's command line on Windows: the shared steps (command_line.h)
// over Win32 files and standard handles. Arguments and file names are UTF-16 at the API
// and UTF-8 inside; a console shows the messages through WriteConsoleW, anything else
// receives the same UTF-8 bytes as on Linux.
#include <algorithm>

#include "front_ends/command_line.h"
#include "format/file_bytes.h"
#include "format/handle_bytes.h"
#include "front_ends/output_file.h"
#include "windows_text.h"

namespace {

using windows_text::errorText;
using windows_text::wide;

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool isDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// UTF-8 text to a console, as the characters it holds.
bool writeConsole(HANDLE console, const std::string& text) {
    std::wstring characters = wide(text);
    for (size_t at = 0; at < characters.size();) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(characters.size() - at, 8192));
        if (!WriteConsoleW(console, characters.data() + at, chunk, &written, nullptr) || written == 0) return false;
        at += written;
    }
    return true;
}

class WindowsSystem : public builder::System {
public:
    std::string programName() const override { return "pagepak.exe"; }
    builder::PathStyle pathStyle() const override { return builder::PathStyle::Windows; }
    builder::Target defaultTarget() const override { return builder::Target::Windows; }

    // A file on disk is judged by its size before a byte is read; a pipe or a device only
    // as it is read, up to one byte past the limit.
    bool readInput(const std::string& path, size_t limit, std::string& text, std::string& cause,
                   bool& tooLarge) override {
        const bool standardInput = path == "-";
        HANDLE handle = standardInput ? GetStdHandle(STD_INPUT_HANDLE)
                                      : CreateFileW(wide(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
            // Windows refuses to open a folder as a file, where Linux refuses to read it.
            cause = !standardInput && isDirectory(path) ? "Is a directory" : errorText(GetLastError());
            return false;
        }
        LARGE_INTEGER size {};
        tooLarge = GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) &&
                   static_cast<uint64_t>(size.QuadPart) > limit;
        static char buffer[65536];
        bool failed = false;
        while (!tooLarge && text.size() <= limit) {
            DWORD got = 0;
            if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
                DWORD error = GetLastError();
                if (error == ERROR_BROKEN_PIPE) break;  // the writing end closed: the end of the input
                cause = errorText(error);
                failed = true;
                break;
            }
            if (got == 0) break;
            text.append(buffer, got);
        }
        if (!standardInput) CloseHandle(handle);
        tooLarge = !failed && (tooLarge || text.size() > limit);
        return !failed && !tooLarge;
    }

    bool useFile(const std::string& path, const std::function<void(const format::FileBytes&)>& use,
                 std::string& error) override {
        if (isDirectory(path)) {
            error = format::NOT_A_REGULAR_FILE;
            return false;
        }
        HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            error = std::string(format::CANNOT_READ_FILE) + errorText(GetLastError());
            return false;
        }
        LARGE_INTEGER size {};
        if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
            CloseHandle(handle);
            error = format::NOT_A_REGULAR_FILE;
            return false;
        }
        use(format::HandleBytes(handle, static_cast<uint64_t>(size.QuadPart)));
        CloseHandle(handle);
        return true;
    }

    // One file has one volume and one index on it, whatever its names.
    bool sameFile(const std::string& a, const std::string& b) override {
        BY_HANDLE_FILE_INFORMATION first {}, second {};
        return identify(a, first) && identify(b, second) &&
               first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
               first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
    }

    bool standardOutputIsTerminal() override { return isConsole(GetStdHandle(STD_OUTPUT_HANDLE)); }

    bool writeOutput(const std::string& path, std::span<const uint8_t> bytes, bool runBit, std::string& error) override {
        return builder::writeOutputFile(path, bytes, runBit, error);
    }

    bool writeStandardOutput(std::span<const uint8_t> bytes, std::string& error) override {
        HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (isConsole(out)) return writeConsole(out, std::string(bytes.begin(), bytes.end()));
        return builder::writeStandardOutput(bytes, error);
    }

    void writeStandardError(const std::string& text) override {
        HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        if (isConsole(err)) {
            writeConsole(err, text);
            return;
        }
        DWORD written = 0;
        for (size_t at = 0; at < text.size(); at += written)
            if (!WriteFile(err, text.data() + at, static_cast<DWORD>(text.size() - at), &written, nullptr) || written == 0)
                return;  // nowhere left to say so
    }

private:
    static bool identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
        HANDLE handle = CreateFileW(wide(path).c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                    nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        bool known = GetFileInformationByHandle(handle, &information);
        CloseHandle(handle);
        return known;
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(windows_text::utf8(argv[i]));
    WindowsSystem system;
    return builder::runCommandLine(arguments, system);
}
