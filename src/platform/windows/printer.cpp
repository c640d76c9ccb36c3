// Printing through the spooler: OpenPrinterW on the default printer, one document of the
// TEXT datatype (the spooler's print processor lays plain text out on any printer), or RAW
// where the printer's driver takes no TEXT.
#include "platform/windows/printer.h"

#include <windows.h>
#include <winspool.h>

namespace windows_printer {

namespace {

struct Job {
    HANDLE printer = nullptr;
    bool started = false, failed = false;
    uint64_t size = 0, sent = 0;
};

Job& job() {
    static Job instance;
    return instance;
}

bool startDocument(HANDLE printer, const wchar_t* datatype) {
    wchar_t name[] = L"pagepak document";
    DOC_INFO_1W document{};
    document.pDocName = name;
    document.pDatatype = const_cast<wchar_t*>(datatype);
    if (StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&document)) == 0) return false;
    if (StartPagePrinter(printer)) return true;
    EndDocPrinter(printer);
    return false;
}

bool start(Job& j) {
    wchar_t name[512];
    DWORD length = sizeof name / sizeof name[0];
    if (!GetDefaultPrinterW(name, &length)) return false;
    if (!OpenPrinterW(name, &j.printer, nullptr)) return false;
    if (startDocument(j.printer, L"TEXT") || startDocument(j.printer, L"RAW")) {
        j.started = true;
        return true;
    }
    ClosePrinter(j.printer);
    j.printer = nullptr;
    return false;
}

// The document complete: the spooler takes the job or says why not.
bool finish(Job& j) {
    bool ok = EndPagePrinter(j.printer) != 0;
    ok = EndDocPrinter(j.printer) != 0 && ok;
    ClosePrinter(j.printer);
    j.printer = nullptr;
    j.started = false;
    return ok;
}

}  // namespace

void setJobSize(uint64_t bytes) { job().size = bytes; }

bool write(const uint8_t* bytes, size_t count) {
    Job& j = job();
    // A failed job has lost the printout; nothing written after it would be printed.
    if (j.failed) return false;
    if (!j.started && !start(j)) return !(j.failed = true);
    while (count > 0) {
        DWORD written = 0;
        if (!WritePrinter(j.printer, const_cast<uint8_t*>(bytes), static_cast<DWORD>(count), &written) || written == 0) {
            abandon();
            return !(j.failed = true);
        }
        bytes += written;
        count -= written;
        j.sent += written;
    }
    if (j.size != 0 && j.sent >= j.size && !finish(j)) return !(j.failed = true);
    return true;
}

void abandon() {
    Job& j = job();
    if (!j.started) return;
    AbortPrinter(j.printer);
    ClosePrinter(j.printer);
    j.printer = nullptr;
    j.started = false;
}

}  // namespace windows_printer
