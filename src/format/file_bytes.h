// A file's bytes read with pread: what the builder's --info and the native loaders check;
// and the native viewer's check of its document where it lies in its file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "format/container.h"

namespace format {

// Checks the container in the file at path with check (checkContainer, the block and its
// trailer, or checkElfContainer); a file that cannot be opened or read, or that is not a
// regular file, is an error too (its message names the cause; systemError is set for one
// that cannot be opened).
CheckResult checkContainerFile(const std::string& path, CheckResult (*check)(const FileBytes&) = checkContainer);

// How a file that cannot be checked is refused, in the words of every reader of files.
constexpr std::string_view CANNOT_READ_FILE = "cannot read the file: ";  // and the system's cause
constexpr std::string_view NOT_A_REGULAR_FILE = "not a regular file";

// Opens the regular file at path and hands it to use; false, with failure's error (and
// systemError) set as checkContainerFile sets them, when it cannot be opened or is not a
// regular file.
bool useRegularFile(const std::string& path, const std::function<void(const FileBytes&)>& use, CheckResult& failure);

// The document of the container in the file at path (found by find), checked where it
// lies: through a read-only mapping of the file, a window of it at a time, each window let
// go once it is checked. Nothing of it is copied, and only what the viewer shows is read
// in again; nothing is taken from the heap. error is the message checkContainerFile would
// give; when the document is sound, its fields, and block and size the mapped block.
struct MappedDocument {
    bool ok() const { return error.empty(); }
    Message error;        // one line saying what is wrong; empty when sound
    int systemError = 0;  // errno, when the file could not be opened or mapped
    uint16_t lineCount = 0;
    uint8_t colourAttribute = 0;
    char exportFileName[layout::EXPORT_NAME_SIZE] = {};  // NUL-terminated
    const uint8_t* block = nullptr;  // the header, then the records
    size_t size = 0;
};
MappedDocument mapContainerDocument(const char* path, DocumentPlace (*find)(const FileBytes&));

}  // namespace format
