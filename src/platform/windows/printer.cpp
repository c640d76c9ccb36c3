// Printing through the spooler: OpenPrinterW on the default printer, one document of the
// TEXT datatype where the printer's print processor lists it (it lays plain text out on
// any printer), otherwise, or where the driver refuses TEXT, RAW: the bytes as they are.
// A processor that takes TEXT at the start of a job may still fail it at the end, too late
// to send the job again; so the choice is made from the processor's list first.
//
// The spooler's library is loaded when the first byte is printed, not at start: importing
// WINSPOOL.DRV makes every start load about a dozen more libraries (user32, gdi32 and
// comctl32 among them) and, under Wine, start its desktop process, for a switch few use.
#include "platform/windows/printer.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace windows_printer {

namespace {

// The spooler's calls the printout makes, found in WINSPOOL.DRV once it is loaded.
struct Spooler {
    decltype(&GetDefaultPrinterW) getDefaultPrinter;
    decltype(&OpenPrinterW) openPrinter;
    decltype(&ClosePrinter) closePrinter;
    decltype(&GetPrinterW) getPrinter;
    decltype(&EnumPrintProcessorDatatypesW) enumPrintProcessorDatatypes;
    decltype(&StartDocPrinterW) startDocPrinter;
    decltype(&StartPagePrinter) startPagePrinter;
    decltype(&EndPagePrinter) endPagePrinter;
    decltype(&EndDocPrinter) endDocPrinter;
    decltype(&WritePrinter) writePrinter;
    decltype(&AbortPrinter) abortPrinter;
};

template <typename Function>
bool find(HMODULE library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}

// The spooler's calls, or null when the library or one of them is missing (a system
// without a print spooler): then the printout fails as it does without a printer.
const Spooler* spooler() {
    static Spooler calls;
    static int loaded = -1;
    if (loaded < 0) {
        HMODULE library = LoadLibraryW(L"winspool.drv");
        loaded = library && find(library, "GetDefaultPrinterW", calls.getDefaultPrinter) &&
                 find(library, "OpenPrinterW", calls.openPrinter) && find(library, "ClosePrinter", calls.closePrinter) &&
                 find(library, "GetPrinterW", calls.getPrinter) &&
                 find(library, "EnumPrintProcessorDatatypesW", calls.enumPrintProcessorDatatypes) &&
                 find(library, "StartDocPrinterW", calls.startDocPrinter) &&
                 find(library, "StartPagePrinter", calls.startPagePrinter) &&
                 find(library, "EndPagePrinter", calls.endPagePrinter) &&
                 find(library, "EndDocPrinter", calls.endDocPrinter) && find(library, "WritePrinter", calls.writePrinter) &&
                 find(library, "AbortPrinter", calls.abortPrinter);
    }
    return loaded ? &calls : nullptr;
}

// The spooler's calls once a job has found them; only a started job uses them.
const Spooler* spool = nullptr;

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
    if (spool->startDocPrinter(printer, 1, reinterpret_cast<BYTE*>(&document)) == 0) return false;
    if (spool->startPagePrinter(printer)) return true;
    spool->endDocPrinter(printer);
    return false;
}

// Whether the printer's print processor lists the TEXT datatype.
bool takesText(HANDLE printer) {
    DWORD needed = 0;
    spool->getPrinter(printer, 2, nullptr, 0, &needed);
    if (needed == 0) return false;
    std::vector<BYTE> info(needed);
    if (!spool->getPrinter(printer, 2, info.data(), needed, &needed)) return false;
    const wchar_t* processor = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrintProcessor;
    if (!processor) return false;
    DWORD count = 0;
    needed = 0;
    spool->enumPrintProcessorDatatypes(nullptr, const_cast<wchar_t*>(processor), 1, nullptr, 0, &needed, &count);
    if (needed == 0) return false;
    std::vector<BYTE> types(needed);
    if (!spool->enumPrintProcessorDatatypes(nullptr, const_cast<wchar_t*>(processor), 1, types.data(), needed, &needed, &count))
        return false;
    const DATATYPES_INFO_1W* list = reinterpret_cast<const DATATYPES_INFO_1W*>(types.data());
    for (DWORD i = 0; i < count; ++i)
        if (list[i].pName && lstrcmpiW(list[i].pName, L"TEXT") == 0) return true;
    return false;
}

bool start(Job& j) {
    wchar_t name[512];
    DWORD length = sizeof name / sizeof name[0];
    if (!(spool = spooler())) return false;
    if (!spool->getDefaultPrinter(name, &length)) return false;
    if (!spool->openPrinter(name, &j.printer, nullptr)) return false;
    if ((takesText(j.printer) && startDocument(j.printer, L"TEXT")) || startDocument(j.printer, L"RAW")) {
        j.started = true;
        return true;
    }
    spool->closePrinter(j.printer);
    j.printer = nullptr;
    return false;
}

// The document complete: the spooler takes the job or says why not.
bool finish(Job& j) {
    bool ok = spool->endPagePrinter(j.printer) != 0;
    ok = spool->endDocPrinter(j.printer) != 0 && ok;
    spool->closePrinter(j.printer);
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
        if (!spool->writePrinter(j.printer, const_cast<uint8_t*>(bytes), static_cast<DWORD>(count), &written) || written == 0) {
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
    spool->abortPrinter(j.printer);
    spool->closePrinter(j.printer);
    j.printer = nullptr;
    j.started = false;
}

}  // namespace windows_printer
