// The output file on Windows, the twin of ../output_file.cpp: a file on disk is replaced
// through a temporary file beside it, checked writes, FlushFileBuffers, CloseHandle and
// MoveFileExW; a device (NUL, a serial port) or a pipe is written through.
#include "front_ends/output_file.h"

#include "paths.h"
#include "windows_text.h"

namespace builder {

namespace {

using windows_text::errorText;
using windows_text::wide;

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Every byte to the handle; false with the cause in GetLastError when one is refused.
bool writeAll(HANDLE handle, std::span<const uint8_t> bytes) {
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(handle, at, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_HANDLE_DISK_FULL);
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

// What is at path: nothing, a file on disk, a directory, or something written through.
enum class Kind { Missing, File, Directory, WrittenThrough, Unknown };

Kind kindOf(const std::wstring& path, DWORD& cause) {
    // Access 0 asks for nothing but the handle, which a device or a file in use still gives.
    HANDLE handle = CreateFileW(path.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        cause = GetLastError();
        return cause == ERROR_FILE_NOT_FOUND ? Kind::Missing : Kind::Unknown;
    }
    Kind kind = Kind::WrittenThrough;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION information {};
        kind = GetFileInformationByHandle(handle, &information) &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                   ? Kind::Directory
                   : Kind::File;
    }
    CloseHandle(handle);
    return kind;
}

bool writeThrough(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = "cannot open " + path + ": " + errorText(GetLastError());
        return false;
    }
    bool written = writeAll(handle, bytes);
    DWORD cause = GetLastError();
    if (!CloseHandle(handle) && written) {
        error = "cannot close " + path + ": " + errorText(GetLastError());
        return false;
    }
    if (!written) error = "cannot write " + path + ": " + errorText(cause);
    return written;
}

// A name for the temporary file beside path that nobody else picks at the same moment.
std::string temporaryName(const std::string& path, unsigned attempt) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned long long seed = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64() ^
                              (static_cast<unsigned long long>(attempt) * 0x9E3779B97F4A7C15ull);
    std::string suffix;
    for (int i = 0; i < 6; ++i, seed /= 36) suffix += digits[seed % 36];
    return replaceFileName(path, "." + std::string(fileNameOf(path, PathStyle::Windows)) + "." + suffix,
                           PathStyle::Windows);
}

bool replaceAtomically(const std::string& path, bool exists, std::span<const uint8_t> bytes, std::string& error) {
    const std::string directory = directoryOf(path, PathStyle::Windows);
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD cause = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE && cause == ERROR_FILE_EXISTS; ++attempt) {
        temporary = wide(temporaryName(path, attempt));
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) cause = GetLastError();
    }
    if (handle == INVALID_HANDLE_VALUE) {
        if (exists)
            error = "cannot replace " + path + ": it is replaced by a new file written beside it in " + directory +
                    ", and none can be created there: " + errorText(cause);
        else
            error = "cannot create a file in " + directory + ": " + errorText(cause);
        return false;
    }
    // Messages name the file the user asked for; the temporary one is gone afterwards.
    auto fail = [&](const char* what) {
        DWORD failure = GetLastError();
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        DeleteFileW(temporary.c_str());
        error = std::string(what) + " " + path + ": " + errorText(failure);
        return false;
    };
    if (!writeAll(handle, bytes) || !FlushFileBuffers(handle)) return fail("cannot write");
    HANDLE closing = handle;
    handle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(closing)) return fail("cannot close");
    if (!MoveFileExW(temporary.c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail("cannot replace");
    return true;
}

}  // namespace

// Windows files have no run bit: a program is known by its .exe.
bool writeOutputFile(const std::string& path, std::span<const uint8_t> bytes, bool, std::string& error) {
    DWORD cause = 0;
    switch (kindOf(wide(path), cause)) {
    case Kind::Missing:
        return replaceAtomically(path, false, bytes, error);
    case Kind::File:
        return replaceAtomically(path, true, bytes, error);
    case Kind::Directory:
        error = path + " is a directory";
        return false;
    case Kind::WrittenThrough:
        return writeThrough(path, bytes, error);
    case Kind::Unknown:
        // No folder of that name, say: the temporary file's creation names the cause.
        if (cause == ERROR_PATH_NOT_FOUND) return replaceAtomically(path, false, bytes, error);
        error = "cannot write " + path + ": " + errorText(cause);
        return false;
    }
    return false;
}

bool writeStandardOutput(std::span<const uint8_t> bytes, std::string& error) {
    if (writeAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes)) return true;
    error = "cannot write to standard output: " + errorText(GetLastError());
    return false;
}

}  // namespace builder
