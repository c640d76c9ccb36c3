// A file's bytes read through a Win32 handle, each read at its own offset: what the
// Windows viewer checks its own file through and pagepak.exe's --info reads. The Windows
// twin of file_bytes.h's pread reader, built only by mingw-w64.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "format/container.h"

namespace format {

class HandleBytes : public FileBytes {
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
            if (!ReadFile(file_, out, chunk, &got, &at)) {
                failure_ = GetLastError();
                return false;
            }
            if (got == 0) return false;
            out += got;
            offset += got;
            count -= got;
        }
        return true;
    }

    // The system's error of the first read that failed, 0 when none did.
    DWORD failure() const { return failure_; }

private:
    HANDLE file_;
    uint64_t size_;
    mutable DWORD failure_ = 0;
};

}  // namespace format
