// The Windows viewer: shows the document joined to this executable in the console, or
// writes or prints it.
#include <windows.h>

#include <string_view>

#include "format/layout.h"
#include "core/frame/frame.h"
#include "platform/windows/command_tail.h"
#include "platform/windows/console.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/machine.h"
#include "platform/windows/own_document.h"
#include "platform/windows/printer.h"

namespace {

// Ctrl-C and Ctrl-Break go to the key reader, which acts on them as DOS would where they
// are read. Every other way the console can end the program (its window closed, the user
// logging off) gives the console back first.
BOOL WINAPI onControl(DWORD event) {
    if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) &&
        windows_keyboard::controlPressed(event == CTRL_BREAK_EVENT))
        return TRUE;
    windows_console::restore();
    ExitProcess(windows_keyboard::INTERRUPTED_EXIT_CODE);
}

// A fault still leaves the console as the user had it.
LONG WINAPI onFault(EXCEPTION_POINTERS*) {
    windows_console::restore();
    return EXCEPTION_CONTINUE_SEARCH;
}

void showMachine(bool everything) { windows_console::show(windows_pc::machine(), everything); }

}  // namespace

int main() {
    pc::Machine& machine = windows_pc::machine();
    pc::setRunning(&machine);
    windows_console::open();
    SetConsoleCtrlHandler(onControl, TRUE);
    SetUnhandledExceptionFilter(onFault);
    if (!windows_document::loadOwnDocument(machine)) return 1;

    const wchar_t* commandLine = GetCommandLineW();
    std::array<uint8_t, 128> tail = windows_tail::commandTail(
        commandLine ? std::u16string_view(reinterpret_cast<const char16_t*>(commandLine)) : std::u16string_view());
    for (size_t i = 0; i < tail.size(); ++i) machine.psp[0x80 + i] = tail[i];

    // A printout is every record's text and CR LF: each record's bytes plus one.
    const uint8_t* lineCount = machine.documentHeader + layout::LINE_COUNT_OFFSET;
    windows_printer::setJobSize(machine.documentRecordBytes + (lineCount[0] | lineCount[1] << 8));
    windows_keyboard::open(showMachine);
    runProgram();
}
