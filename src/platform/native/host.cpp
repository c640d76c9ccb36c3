// The native viewer's wiring: its document, its command tail, fd 1 and the printer.
#include "platform/native/host.h"

#include <limits.h>
#include <signal.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/services.h"
#include "format/elf_container.h"
#include "platform/native/terminal/glyphs.h"
#include "format/file_bytes.h"
#include "core/frame/frame.h"
#include "platform/native/write_all.h"

namespace host {

namespace {

constexpr int INTERRUPTED_STATUS = 128 + SIGINT;  // what a shell shows for a Ctrl-C'd program

}  // namespace

// The section the builder puts the document in. The bare viewer holds one byte there: a
// linker drops an empty section.
asm(".pushsection .pagepak, \"\", %progbits\n"
    ".byte 0\n"
    ".popsection\n");

// The document's code page, which the builder writes over these zeros (code page 437).
// Loaded with the program among its data (which costs the file no more than its bytes,
// where a part of the code's segment could cost it a page), and read through a volatile so
// that the compiler never takes the zeros for what the file holds.
extern "C" const volatile uint8_t pagepak_document_code_page[format::CODE_PAGE_SECTION_SIZE];
asm(".pushsection .pagepak.codepage, \"aw\", %progbits\n"
    ".globl pagepak_document_code_page\n"
    ".hidden pagepak_document_code_page\n"
    "pagepak_document_code_page: .zero 386\n"
    ".popsection\n");
static_assert(format::CODE_PAGE_SECTION_SIZE == 386, "the placeholder's size");

// The glyphs and stand-ins of another code page than 437, or false.
bool readCodePage(char16_t (&glyphs)[128], char (&standIns)[128]) {
    const volatile uint8_t* field = pagepak_document_code_page;
    unsigned number = field[0] | field[1] << 8;
    if (number == 0 || number == 437) return false;
    for (unsigned i = 0; i < 128; ++i) {
        const volatile uint8_t* glyph = field + format::CODE_PAGE_GLYPHS_AT + 2 * i;
        glyphs[i] = static_cast<char16_t>(glyph[0] | glyph[1] << 8);
        standIns[i] = static_cast<char>(field[format::CODE_PAGE_STAND_INS_AT + i]);
    }
    return true;
}

bool loadOwnDocument(model::ModelPc& pc, const char* programName) {
    // The running program's file; where /proc is not mounted, the name it was started by,
    // which the kernel hands every program.
    const char* path = "/proc/self/exe";
    format::MappedDocument mapped = format::mapContainerDocument(path, format::findElfDocument);
    const char* startedAs = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (mapped.systemError == ENOENT && startedAs) {
        path = startedAs;
        mapped = format::mapContainerDocument(path, format::findElfDocument);
    }
    if (mapped.systemError != 0) {
        // Rebuilding would not help: say what keeps the program from its file.
        char shown[PATH_MAX];
        ssize_t length = ::readlink(path, shown, sizeof shown - 1);
        if (length > 0) {
            shown[length] = '\0';
            path = shown;
        }
        std::fprintf(stderr, "%s: cannot read its own file (%s): %s%s\n", programName, path,
                     std::strerror(mapped.systemError),
                     mapped.systemError == EACCES
                         ? "; it holds the document, so it needs read permission as well as execute permission"
                         : "");
        return false;
    }
    if (!mapped.ok()) {
        std::fprintf(stderr, "%s: %s; rebuild the file with pagepak\n", programName, mapped.error.c_str());
        return false;
    }
    static char16_t glyphs[128];
    static char standIns[128];
    if (readCodePage(glyphs, standIns)) terminal::useCodePage(glyphs, standIns);
    // The mapping stays for the whole run; the process's end lets it go.
    pc.setDocumentAt(mapped.block, mapped.block + layout::HEADER_SIZE, mapped.size - layout::HEADER_SIZE);
    return true;
}

void setCommandTail(model::ModelPc& pc, int argc, char** argv) {
    if (argc > 0) pc.setArguments(argc - 1, argv + 1);
    else pc.setArguments(0, argv);
}

bool DescriptorSink::write(const uint8_t* bytes, size_t count) { return writeAll(fd_, bytes, count); }

void connectDevices(model::ModelPc& pc, Devices& devices) {
    ::signal(SIGPIPE, SIG_IGN);
    pc.stdoutIsConsole = false;
    pc.stdoutSink = &devices.standardOutput;
    // A printout is every record's text and CR LF: each record's bytes plus one.
    const uint8_t* lineCount = pc.documentHeader + layout::LINE_COUNT_OFFSET;
    devices.printer.setJobSize(pc.documentRecordBytes + (lineCount[0] | lineCount[1] << 8));
    pc.printer = &devices.printer;
}

void runViewerCore(model::ModelPc& pc) {
    pc.run(runProgram);
}

int finish(model::ModelPc& pc, Devices& devices, const char* programName) {
    if (!devices.printer.finish()) {
        std::fprintf(stderr, "%s: printing failed: %s\n", programName, devices.printer.failure());
        return 1;
    }
    if (pc.ending == model::Ending::Exited && pc.returnCode == EXIT_WRITE_FAILED && !pc.writeFailure.empty())
        std::fprintf(stderr, "%s: %s\n", programName, pc.writeFailure.c_str());
    if (pc.ending == model::Ending::CtrlBreak) {
        // End as interrupted, so a calling script stops as it would for any Ctrl-C'd
        // program; the terminal has been given back by now.
        ::signal(SIGINT, SIG_DFL);
        ::raise(SIGINT);
        return INTERRUPTED_STATUS;
    }
    return pc.returnCode;
}

}  // namespace host
