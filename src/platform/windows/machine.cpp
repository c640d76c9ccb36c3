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

    // The name is a bare 8.3 name (the loader has checked it): the current directory. The
    // file is written under a hidden name beside it, which replaces the name's file when
    // kept, so that a failed write leaves the old export as it was.
    pc::FileId newFile(const char* name) override {
        Open* slot = nullptr;
        for (Open& open : open_)
            if (!slot && open.file == INVALID_HANDLE_VALUE) slot = &open;
        if (!slot) return pc::NO_FILE;
        HANDLE file = INVALID_HANDLE_VALUE;
        for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
            hiddenName(slot->temporary, name, GetCurrentProcessId() * 100 + attempt);
            file = CreateFileA(slot->temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
        }
        if (file == INVALID_HANDLE_VALUE) return pc::NO_FILE;
        lstrcpynA(slot->name, name, sizeof slot->name);
        slot->file = file;
        return reinterpret_cast<pc::FileId>(file);
    }

    long writeFile(pc::FileId file, const uint8_t* bytes, size_t count) override {
        DWORD done = 0;
        // A full disk shows as a short count.
        if (!WriteFile(reinterpret_cast<HANDLE>(file), bytes, static_cast<DWORD>(count), &done, nullptr) && done == 0)
            return -1;
        return static_cast<long>(done);
    }

    bool closeFile(pc::FileId id, bool keep) override {
        HANDLE file = reinterpret_cast<HANDLE>(id);
        Open* open = nullptr;
        for (Open& candidate : open_)
            if (candidate.file == file) open = &candidate;
        const bool closed = CloseHandle(file);
        if (!open) return closed;
        open->file = INVALID_HANDLE_VALUE;
        bool kept = keep && closed && MoveFileExA(open->temporary, open->name, MOVEFILE_REPLACE_EXISTING);
        if (!kept) DeleteFileA(open->temporary);
        return kept || !keep;
    }

    uint8_t nextKey(bool checkBreak) override { return windows_keyboard::nextByte(checkBreak); }

    [[noreturn]] void exitProcess(pc::Ending how, uint8_t returnCode) override {
        windows_printer::abandon();
        windows_console::restore();
        ExitProcess(how == pc::Ending::CtrlBreak ? windows_keyboard::INTERRUPTED_EXIT_CODE : returnCode);
    }

    // The viewer's own mistakes: the access is left out.
    void badAccess(const char*) override {}

    // "." and the name, a dot and the number in decimal: ".MANUAL.TXT.123400".
    static void hiddenName(char* out, const char* name, unsigned long number) {
        *out++ = '.';
        while (*name) *out++ = *name++;
        *out++ = '.';
        char digits[20];
        int count = 0;
        do digits[count++] = static_cast<char>('0' + number % 10);
        while ((number /= 10) != 0);
        while (count > 0) *out++ = digits[--count];
        *out = '\0';
    }

    // The files /f has open: each under its hidden name until it is kept.
    struct Open {
        HANDLE file = INVALID_HANDLE_VALUE;
        char name[16] = {};       // a bare 8.3 name
        char temporary[40] = {};  // "." name "." and a number
    };
    Open open_[pc::FILE_HANDLES];
};

}  // namespace

Machine& machine() {
    static ConsolePc instance;
    return instance;
}

}  // namespace windows_pc
