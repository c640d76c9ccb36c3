// Writing the whole document, each line plus CR LF, to the export file or the printer.
#include "core/export/export.h"

#include "core/document/document_image.h"
#include "core/console/console.h"
#include "core/services.h"

namespace {
constinit const char printerReady[] = "Printer ready? (y/n)\r\n";
constinit const char writeError[] = "DOS Write Error.\r\n";
constinit const char lineEnd[] = "\r\n";
constexpr uint16_t PRINTER_HANDLE = 4;

// A failed create or write: a failure, so it does not end with the return code of success.
[[noreturn]] void reportWriteError() {
    writeStdout(writeError, sizeof writeError - 1);
    exitProgram(EXIT_WRITE_FAILED);
}

// A write fails when DOS says so, and also when it takes fewer bytes than asked (a full
// disk), which would otherwise lose the rest of the document without a word.
bool writeFailed(uint16_t handle, const void* bytes, uint16_t count) {
    uint16_t written;
    return dosWriteHandle(handle, bytes, count, written) || written != count;
}
}  // namespace

void writeLines(uint16_t handle) {
    const LineRecord* record = reinterpret_cast<const LineRecord*>(imageFirstRecord());
    for (uint16_t written = 0;;) {
        ++written;
        if (writeFailed(handle, record->text, record->length)) reportWriteError();
        if (writeFailed(handle, lineEnd, 2)) reportWriteError();
        if (written == lineCount()) return;
        record = nextRecord(record);
    }
}

void printDocument() {
    writeStdout(printerReady, sizeof printerReady - 1);
    // Bit 5 folds Y into y; an extended key is judged by its scan code alone.
    if ((readKey().code | 0x20) == 'y') writeLines(PRINTER_HANDLE);
    exitProgram();
}

void exportDocument() {
    uint16_t exportHandle;
    if (dosCreateFile(documentImage().exportFileName, exportHandle)) reportWriteError();
    writeLines(exportHandle);
    // The close puts the file in place: where it fails, the export did not happen.
    if (dosCloseHandle(exportHandle)) reportWriteError();
    exitProgram();
}
