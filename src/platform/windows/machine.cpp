// The Windows side of the PC: handle 1 as the process's standard output, files in
// the current directory, the printer through the spooler, keys from the console, and the
// console given back at the end.
//
// The display answers as a VGA in colour text mode 3 would, so /c finds no CGA: port 3DAh
// shows the retrace bit at every read and the snow-safe waits return at once.
#include "platform/windows/machine.h"

#include <windows.h>

#include "platform/windows/console.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/printer.h"

namespace windows_pc {

namespace {

constexpr unsigned STDOUT_HANDLE = 1;

class ConsolePc final : private pc::Host, public pc::Machine {
public:
    ConsolePc() : pc::Machine(static_cast<pc::Host&>(*this)) {
        retracePeriod = 1;
        border = 0;  // the console's black around the screen until the viewer sets a border
    }

private:
    void takeScreen() override {
        windows_console::takeOver();
        // Standard output is the screen once the viewer has it, as on DOS: handle 1 then
        // writes like the DOS console. Redirected, it keeps going to its file.
        stdoutIsConsole = windows_console::takenOver() && windows_console::isConsole(STDOUT_HANDLE);
    }

    bool writeStandardOutput(const uint8_t* bytes, size_t count) override {
        return windows_console::writeStandard(STDOUT_HANDLE, bytes, count);
    }

    bool writePrinter(const uint8_t* bytes, size_t count) override { return windows_printer::write(bytes, count); }

    pc::FileId newFile(const char* name) override {
        // The name is a bare 8.3 name (the loader has checked it): the current directory.
        HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        return file == INVALID_HANDLE_VALUE ? pc::NO_FILE : reinterpret_cast<pc::FileId>(file);
    }

    long writeFile(pc::FileId file, const uint8_t* bytes, size_t count) override {
        DWORD done = 0;
        // A full disk shows as a short count.
        if (!WriteFile(reinterpret_cast<HANDLE>(file), bytes, static_cast<DWORD>(count), &done, nullptr) && done == 0)
            return -1;
        return static_cast<long>(done);
    }

    void closeFile(pc::FileId file) override { CloseHandle(reinterpret_cast<HANDLE>(file)); }

    uint8_t nextKey(bool checkBreak) override { return windows_keyboard::nextByte(checkBreak); }

    [[noreturn]] void exitProcess(pc::Ending how, uint8_t returnCode) override {
        windows_printer::abandon();
        windows_console::restore();
        ExitProcess(how == pc::Ending::CtrlBreak ? windows_keyboard::INTERRUPTED_EXIT_CODE : returnCode);
    }

    // The viewer's own mistakes: the access is left out.
    void badAccess(const char*) override {}
};

}  // namespace

Machine& machine() {
    static ConsolePc instance;
    return instance;
}

}  // namespace windows_pc
