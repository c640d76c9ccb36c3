// Reading the console's key events (or redirected bytes) one DOS byte at a time.
#include "platform/windows/keyboard.h"

#include <windows.h>

#include <atomic>

#include "platform/windows/console.h"
#include "platform/windows/key_translation.h"

static_assert(windows_keys::VKEY_CANCEL == VK_CANCEL && windows_keys::VKEY_ESCAPE == VK_ESCAPE &&
              windows_keys::VKEY_SHIFT == VK_SHIFT && windows_keys::VKEY_CONTROL == VK_CONTROL &&
              windows_keys::VKEY_MENU == VK_MENU && windows_keys::VKEY_CAPITAL == VK_CAPITAL &&
              windows_keys::VKEY_LWIN == VK_LWIN && windows_keys::VKEY_RWIN == VK_RWIN &&
              windows_keys::VKEY_APPS == VK_APPS && windows_keys::VKEY_NUMPAD0 == VK_NUMPAD0 &&
              windows_keys::VKEY_NUMPAD9 == VK_NUMPAD9 && windows_keys::VKEY_F1 == VK_F1 &&
              windows_keys::VKEY_F10 == VK_F10 && windows_keys::VKEY_F11 == VK_F11 &&
              windows_keys::VKEY_F12 == VK_F12 && windows_keys::VKEY_NUMLOCK == VK_NUMLOCK &&
              windows_keys::VKEY_SCROLL == VK_SCROLL && windows_keys::VKEY_LSHIFT == VK_LSHIFT &&
              windows_keys::VKEY_RMENU == VK_RMENU);
static_assert(windows_keys::STATE_RIGHT_ALT == RIGHT_ALT_PRESSED && windows_keys::STATE_LEFT_ALT == LEFT_ALT_PRESSED &&
              windows_keys::STATE_RIGHT_CTRL == RIGHT_CTRL_PRESSED && windows_keys::STATE_LEFT_CTRL == LEFT_CTRL_PRESSED &&
              windows_keys::STATE_SHIFT == SHIFT_PRESSED && windows_keys::STATE_ENHANCED == ENHANCED_KEY);

namespace windows_keyboard {

namespace {

constexpr uint8_t ESC = 0x1B, CTRL_C = 0x03;
// How long a wait for a key lasts before the window's size is looked at again.
constexpr DWORD SIZE_POLL_MS = 500;

struct State {
    HANDLE input = nullptr;
    bool fromConsole = false;
    std::atomic<bool> reading{false};  // the console's input mode is the key reader's
    bool ended = false;                // redirected input has ended
    BeforeWait beforeWait = nullptr;
    // Wine's console in a terminal never reports a size: what a resize did to the terminal
    // is put right after each key, the next screen written whole.
    bool sizeUnreported = false;
    bool repaintAll = false;
    // Bytes of a key event not yet read: a scan code behind its 00h, a repeated key.
    uint8_t pending[64];
    unsigned pendingStart = 0, pendingCount = 0;
    bool pendingBreak[64] = {};
};

State& state() {
    static State instance;
    return instance;
}

void push(State& s, uint8_t byte, bool isBreak) {
    if (s.pendingCount == sizeof s.pending) return;  // held far ahead of the reader: dropped
    unsigned at = (s.pendingStart + s.pendingCount++) % sizeof s.pending;
    s.pending[at] = byte;
    s.pendingBreak[at] = isBreak;
}

// Keys one at a time, unechoed, Ctrl-C as the key 03h; window changes reported.
void takeInput(State& s) {
    if (s.reading) return;
    DWORD mode = 0;
    GetConsoleMode(s.input, &mode);
    windows_console::noteInputMode(s.input, mode);
    SetConsoleMode(s.input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    s.reading = true;
}

[[noreturn]] void endByBreak() {
    windows_console::restore();
    ExitProcess(INTERRUPTED_EXIT_CODE);
}

void repaint(State& s, bool everything) {
    if (!s.beforeWait) return;
    if (s.repaintAll) {
        s.repaintAll = false;
        // Whole, twice: the first whole screen after Wine's own redraw of a resized terminal
        // lands where that redraw left the terminal's rows, the second where it belongs
        // (measured in tmux: one leaves the screen five rows low after 40x10 then 100x30).
        s.beforeWait(true);
        everything = true;
    }
    s.beforeWait(everything);
}

// One console event into pending bytes, or the window looked at again when no event came
// for a while: the screen is written again only where the window's size changed, so an
// idle viewer writes nothing. A console that reports a new size may have moved the rows of
// the buffer (a reflow) even when the size ends where it began, so every report repaints,
// whatever the size says. Wine's console in a terminal reports no size at all, ever: there
// what the terminal did to the screen in a resize is put right by the repaint after the
// next key, which every key asks for.
void readEvent(State& s) {
    if (WaitForSingleObject(s.input, SIZE_POLL_MS) == WAIT_TIMEOUT) {
        repaint(s, false);
        return;
    }
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(s.input, &record, 1, &got) || got == 0) {
        // The console is gone: nothing more will be typed.
        push(s, ESC, false);
        return;
    }
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        repaint(s, true);
        return;
    }
    if (record.EventType != KEY_EVENT) return;
    const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    if (event.bKeyDown && s.sizeUnreported) s.repaintAll = true;
    windows_keys::ConsoleKey key;
    key.keyDown = event.bKeyDown;
    key.virtualKey = event.wVirtualKeyCode;
    key.scanCode = event.wVirtualScanCode;
    key.character = static_cast<char16_t>(event.uChar.UnicodeChar);
    key.controlKeys = event.dwControlKeyState;
    pc::DosKey dos = windows_keys::translateKey(key);
    for (unsigned repeat = 0; repeat < (event.wRepeatCount ? event.wRepeatCount : 1u); ++repeat)
        for (unsigned i = 0; i < dos.count; ++i) push(s, dos.bytes[i], dos == pc::CTRL_BREAK);
}

}  // namespace

void open(BeforeWait beforeWait) {
    State& s = state();
    s.beforeWait = beforeWait;
    s.input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    s.fromConsole = s.input && s.input != INVALID_HANDLE_VALUE && GetConsoleMode(s.input, &mode);
    // Wine says so through an export of its own; its console shows in a terminal whenever
    // no desktop window is made for it, as in every run from a shell.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    s.sizeUnreported = ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

uint8_t nextByte(bool checkBreak) {
    State& s = state();
    if (!s.fromConsole) {
        repaint(s, false);
        while (!s.ended) {
            uint8_t byte;
            DWORD got = 0;
            if (ReadFile(s.input, &byte, 1, &got, nullptr) && got == 1) {
                if (checkBreak && byte == CTRL_C) endByBreak();
                return byte;
            }
            s.ended = true;  // the end of the input, or a read that failed
        }
        return ESC;
    }
    takeInput(s);
    while (s.pendingCount == 0) {
        repaint(s, false);
        readEvent(s);
    }
    uint8_t byte = s.pending[s.pendingStart];
    bool isBreak = s.pendingBreak[s.pendingStart];
    s.pendingStart = (s.pendingStart + 1) % sizeof s.pending;
    --s.pendingCount;
    if (checkBreak && (byte == CTRL_C || isBreak)) endByBreak();
    return byte;
}

bool controlPressed(bool isBreak) {
    State& s = state();
    if (!s.fromConsole || !s.reading) return false;
    // Into the console's input, where the key reader finds it in its turn.
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    event.bKeyDown = TRUE;
    event.wRepeatCount = 1;
    event.dwControlKeyState = LEFT_CTRL_PRESSED;
    if (isBreak) {
        event.wVirtualKeyCode = VK_CANCEL;
        event.wVirtualScanCode = 0x46;
    } else {
        event.wVirtualKeyCode = 'C';
        event.wVirtualScanCode = 0x2E;
        event.uChar.UnicodeChar = CTRL_C;
    }
    DWORD written = 0;
    return WriteConsoleInputW(s.input, &record, 1, &written) && written == 1;
}

}  // namespace windows_keyboard
