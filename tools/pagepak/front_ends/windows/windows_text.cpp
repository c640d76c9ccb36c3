// Windows' error codes in words that do not depend on the language of the system
// (FormatMessage speaks the user's).
#include "windows_text.h"

namespace windows_text {

std::string errorText(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "Device or resource busy (another program has the file open)";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "File exists";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return "Invalid argument (no file can have this name)";
    case ERROR_FILENAME_EXCED_RANGE:
        return "File name too long";
    case ERROR_NOT_READY:
        return "No medium found";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return "Input/output error";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return "Broken pipe";
    // A device name with no device behind it: CON without a console (an invalid handle),
    // LPT1 without a printer (a device of the wrong kind), or none at all.
    case ERROR_INVALID_HANDLE:
        return "No such device or address";
    case ERROR_BAD_DEV_TYPE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
        return "No such device";
    case ERROR_NOT_SUPPORTED:
        return "Operation not supported";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "Cannot allocate memory";
    default:
        return "Windows error " + std::to_string(code);
    }
}

}  // namespace windows_text
