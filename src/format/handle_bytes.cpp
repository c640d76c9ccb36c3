// Reading a file through a Win32 handle.
#include "format/handle_bytes.h"

namespace format {

uint64_t HandleBytes::size() const { return size_; }

bool HandleBytes::read(uint64_t offset, uint8_t* out, size_t count) const {
    // Compared by subtraction, since offset + count could wrap round and pass.
    if (offset > size_ || count > size_ - offset) return false;
    while (count > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // ReadFile counts in a DWORD, so a larger request is split: 3 GiB takes at least three
        // rounds.
        DWORD chunk = static_cast<DWORD>(count < (1u << 30) ? count : (1u << 30)), got = 0;
        if (!ReadFile(file_, out, chunk, &got, &at)) {
            failure_ = GetLastError();
            return false;
        }
        // The file ended short of size_: without this the loop would spin, and failure_ is left as
        // it was.
        if (got == 0) return false;
        out += got;
        offset += got;
        count -= got;
    }
    return true;
}

}  // namespace format
