// The console window: the screen buffer the viewer draws in, and everything it gives back.
//
// The PC's attribute byte and the console's cell attribute share their bit layout
// (FOREGROUND_BLUE is 01h ... BACKGROUND_INTENSITY 80h), so a text-memory cell becomes a
// CHAR_INFO with the same attribute and the character's code page 437 glyph. A window
// larger than 80 x 25 shows the screen in its top-left corner and the border colour around
// it, as a monitor shows its overscan; a smaller one shows what fits and a notice.
#include "platform/windows/console.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "format/cp437.h"
#include "format/utf16.h"

static_assert(FOREGROUND_BLUE == 0x01 && FOREGROUND_GREEN == 0x02 && FOREGROUND_RED == 0x04 &&
              FOREGROUND_INTENSITY == 0x08 && BACKGROUND_BLUE == 0x10 && BACKGROUND_GREEN == 0x20 &&
              BACKGROUND_RED == 0x40 && BACKGROUND_INTENSITY == 0x80,
              "console attributes are the PC's attribute bits");

namespace windows_console {

namespace {

using windows_pc::COLUMNS;
using windows_pc::ROWS;

constexpr uint8_t MONO_TEXT_MODE_LINES = 14, COLOUR_TEXT_MODE_LINES = 8;

struct State {
    CRITICAL_SECTION lock;
    bool opened = false, restored = false;
    HANDLE original = INVALID_HANDLE_VALUE;  // the screen buffer active at start
    CONSOLE_CURSOR_INFO originalCursor{};
    bool cursorChanged = false;
    HANDLE input = nullptr;
    DWORD inputMode = 0;
    bool inputModeNoted = false;
    std::wstring title, originalTitle;  // the document's, and the window's before it
    bool titleChanged = false;
    const char16_t* highGlyphs = nullptr;  // the document's code page above 7Fh; null: 437

    HANDLE screen = INVALID_HANDLE_VALUE;  // the viewer's own
    bool active = false;
    // What the console shows: the window's size when it was laid out, the border colour
    // around the screen, and each row as last written (valid only when rowShown).
    SHORT width = 0, height = 0;
    int border = -1;
    uint16_t shownCells[ROWS][COLUMNS] = {};
    bool rowShown[ROWS] = {};
    CONSOLE_CURSOR_INFO shownCursor{};
    COORD shownCursorAt{-1, -1};
};

State& state() {
    static State instance;
    return instance;
}

class Locked {
public:
    Locked() { EnterCriticalSection(&state().lock); }
    ~Locked() { LeaveCriticalSection(&state().lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

HANDLE standardHandle(unsigned handle) {
    return GetStdHandle(handle == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

// The BIOS cursor shape as the console's: start line 20h hides it; otherwise its height
// in scan lines of the mode's character cell, as a percentage.
CONSOLE_CURSOR_INFO cursorInfo(uint16_t shape) {
    CONSOLE_CURSOR_INFO info{};
    uint8_t start = static_cast<uint8_t>(shape >> 8), end = static_cast<uint8_t>(shape);
    info.bVisible = !(start & 0x20) && start <= end;
    unsigned cellLines = end >= COLOUR_TEXT_MODE_LINES ? MONO_TEXT_MODE_LINES : COLOUR_TEXT_MODE_LINES;
    unsigned percent = info.bVisible ? (end - start + 1u) * 100u / cellLines : 25u;
    info.dwSize = std::clamp(percent, 1u, 100u);
    return info;
}

SMALL_RECT windowOf(HANDLE buffer, COORD& size) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) {
        size = {static_cast<SHORT>(COLUMNS), static_cast<SHORT>(ROWS)};
        return {0, 0, static_cast<SHORT>(COLUMNS - 1), static_cast<SHORT>(ROWS - 1)};
    }
    size = info.dwSize;
    return info.srWindow;
}

// The buffer as large as the window and no larger (no scroll bars, nothing below the screen),
// the window at its top-left corner; the window as it is then. A console whose window was
// made smaller or larger keeps the old buffer size, or reflows its rows into a new one.
SMALL_RECT fitBuffer(HANDLE buffer) {
    COORD size{};
    SMALL_RECT window = windowOf(buffer, size);
    SHORT width = static_cast<SHORT>(window.Right - window.Left + 1);
    SHORT height = static_cast<SHORT>(window.Bottom - window.Top + 1);
    if (window.Left != 0 || window.Top != 0) {
        // First to the corner: the buffer cannot shrink past a window that lies outside it.
        SMALL_RECT corner{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
        SetConsoleWindowInfo(buffer, TRUE, &corner);
    }
    if (size.X != width || size.Y != height) SetConsoleScreenBufferSize(buffer, {width, height});
    return windowOf(buffer, size);
}

// Blanks in the colour over a rectangle of the buffer; nothing when it is empty.
void paintBlank(HANDLE buffer, SMALL_RECT region, WORD colour) {
    if (region.Right < region.Left || region.Bottom < region.Top) return;
    COORD extent{static_cast<SHORT>(region.Right - region.Left + 1), static_cast<SHORT>(region.Bottom - region.Top + 1)};
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = colour;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(extent.X) * static_cast<size_t>(extent.Y), blank);
    WriteConsoleOutputW(buffer, cells.data(), extent, {0, 0}, &region);
}

// The window anew: every row of the screen to be written again, the border colour around the
// screen, and the notice when the screen does not fit. Nothing is blanked first: each cell is
// written once, so a repaint of an unchanged screen does not flicker (Wine's console in a
// terminal sends every cell it is given to the terminal).
void layOut(State& s, SMALL_RECT window, uint8_t border) {
    SHORT width = static_cast<SHORT>(window.Right - window.Left + 1);
    SHORT height = static_cast<SHORT>(window.Bottom - window.Top + 1);
    s.width = width;
    s.height = height;
    s.border = border;
    std::fill(std::begin(s.rowShown), std::end(s.rowShown), false);
    WORD colour = static_cast<WORD>((border & 0x0F) << 4);
    bool fits = width >= static_cast<SHORT>(COLUMNS) && height >= static_cast<SHORT>(ROWS);
    // The notice takes the line below the screen when there is one, else the last line.
    SHORT noticeRow = fits ? SHORT(-1) : static_cast<SHORT>(window.Top + std::min<int>(height - 1, ROWS));
    // Right of the screen, then below it (and below the notice).
    const SHORT screenRight = static_cast<SHORT>(window.Left + COLUMNS - 1);
    const SHORT screenBottom = static_cast<SHORT>(window.Top + ROWS - 1);
    paintBlank(s.screen, {static_cast<SHORT>(screenRight + 1), window.Top, window.Right, std::min(screenBottom, window.Bottom)},
               colour);
    SHORT belowTop = static_cast<SHORT>(std::max(screenBottom, noticeRow) + 1);
    paintBlank(s.screen, {window.Left, belowTop, window.Right, window.Bottom}, colour);
    if (fits) return;

    // Not snprintf: mingw-w64's printf family alone would weigh 15 KB in the viewer.
    std::string notice = " Window " + std::to_string(width) + "x" + std::to_string(height) +
                         ": make it at least 80x25 to see the whole page ";
    int length = std::min<int>(static_cast<int>(notice.size()), width);
    CHAR_INFO line[96];
    for (int i = 0; i < length; ++i) {
        line[i].Char.UnicodeChar = static_cast<WCHAR>(notice[i]);
        line[i].Attributes = 0x70;  // black on light grey, like a reverse-video line
    }
    SHORT noticeRight = static_cast<SHORT>(window.Left + length - 1);
    SMALL_RECT region{window.Left, noticeRow, noticeRight, noticeRow};
    WriteConsoleOutputW(s.screen, line, {static_cast<SHORT>(length), 1}, {0, 0}, &region);
    paintBlank(s.screen, {static_cast<SHORT>(noticeRight + 1), noticeRow, window.Right, noticeRow}, colour);
}

}  // namespace

void open() {
    State& s = state();
    InitializeCriticalSection(&s.lock);
    s.opened = true;
    // The active screen buffer, even when standard output is redirected.
    s.original = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (s.original != INVALID_HANDLE_VALUE && !GetConsoleCursorInfo(s.original, &s.originalCursor)) {
        CloseHandle(s.original);
        s.original = INVALID_HANDLE_VALUE;
    }
}

bool hasScreen() { return state().original != INVALID_HANDLE_VALUE; }

void setTitle(const std::wstring& title) {
    // The builder writes no control characters there, but the file may have been edited:
    // a console in a terminal (Wine's) would pass them on to it as orders.
    std::wstring& kept = state().title = title;
    for (wchar_t& c : kept)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = 0xFFFD;
}

void setHighGlyphs(const char16_t* glyphs) { state().highGlyphs = glyphs; }

bool takenOver() { return state().active; }

void takeOver() {
    State& s = state();
    Locked locked;
    if (s.restored || s.active || !hasScreen()) return;
    s.screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (s.screen == INVALID_HANDLE_VALUE) return;
    // As large as the window and no larger: no scroll bars, nothing below the screen.
    COORD size{};
    SMALL_RECT window = windowOf(s.original, size);
    COORD windowSize{static_cast<SHORT>(window.Right - window.Left + 1), static_cast<SHORT>(window.Bottom - window.Top + 1)};
    SetConsoleScreenBufferSize(s.screen, windowSize);
    if (!SetConsoleActiveScreenBuffer(s.screen)) {
        CloseHandle(s.screen);
        s.screen = INVALID_HANDLE_VALUE;
        return;
    }
    s.active = true;
    if (!s.title.empty()) {
        wchar_t original[1024] = {};
        GetConsoleTitleW(original, static_cast<DWORD>(std::size(original)));
        s.originalTitle = original;
        s.titleChanged = SetConsoleTitleW(s.title.c_str()) != 0;
    }
}

void show(const windows_pc::Machine& machine, bool everything) {
    State& s = state();
    Locked locked;
    if (s.restored || !hasScreen()) return;
    if (!s.active) {
        // Before the screen is taken over (the printer question) the cursor is hidden or
        // shown where the console has it.
        CONSOLE_CURSOR_INFO wanted = cursorInfo(machine.cursorShape);
        wanted.dwSize = s.originalCursor.dwSize;
        SetConsoleCursorInfo(s.original, &wanted);
        s.cursorChanged = true;
        return;
    }

    COORD size{};
    SMALL_RECT window = windowOf(s.screen, size);
    SHORT width = static_cast<SHORT>(window.Right - window.Left + 1);
    SHORT height = static_cast<SHORT>(window.Bottom - window.Top + 1);
    bool resized = width != s.width || height != s.height || size.X != width || size.Y != height;
    if (everything || resized) {
        window = fitBuffer(s.screen);
        width = static_cast<SHORT>(window.Right - window.Left + 1);
        height = static_cast<SHORT>(window.Bottom - window.Top + 1);
        // Where the terminal or the console put the cursor now is unknown.
        s.shownCursorAt = {-1, -1};
    }
    if (everything || resized || machine.border != s.border) layOut(s, window, static_cast<uint8_t>(machine.border));

    bool small = width < static_cast<SHORT>(COLUMNS) || height < static_cast<SHORT>(ROWS);
    unsigned rowsShown = height > static_cast<SHORT>(ROWS) ? ROWS : static_cast<unsigned>(small ? height - 1 : height);
    unsigned columnsShown = std::min<unsigned>(COLUMNS, static_cast<unsigned>(width));
    // Each run of rows that changed goes in one write: under Wine every console call is a
    // trip through its server, and a new page is one call rather than one a row.
    auto changed = [&](unsigned row) {
        return !s.rowShown[row] ||
               std::memcmp(s.shownCells[row], machine.activeMemory() + row * COLUMNS, sizeof s.shownCells[row]) != 0;
    };
    CHAR_INFO block[ROWS][COLUMNS];
    for (unsigned first = 0; first < rowsShown;) {
        if (!changed(first)) {
            ++first;
            continue;
        }
        unsigned end = first + 1;
        while (end < rowsShown && changed(end)) ++end;
        for (unsigned row = first; row < end; ++row) {
            const uint16_t* cells = machine.activeMemory() + row * COLUMNS;
            for (unsigned column = 0; column < columnsShown; ++column) {
                const uint8_t byte = static_cast<uint8_t>(cells[column]);
                block[row][column].Char.UnicodeChar =
                    static_cast<WCHAR>(s.highGlyphs && byte >= 0x80 ? s.highGlyphs[byte - 0x80] : cp437::toUnicode(byte));
                block[row][column].Attributes = static_cast<WORD>(cells[column] >> 8);
            }
        }
        SMALL_RECT region{window.Left, static_cast<SHORT>(window.Top + first),
                          static_cast<SHORT>(window.Left + columnsShown - 1), static_cast<SHORT>(window.Top + end - 1)};
        if (WriteConsoleOutputW(s.screen, &block[0][0], {static_cast<SHORT>(COLUMNS), static_cast<SHORT>(ROWS)},
                                {0, static_cast<SHORT>(first)}, &region)) {
            for (unsigned row = first; row < end; ++row) {
                std::memcpy(s.shownCells[row], machine.activeMemory() + row * COLUMNS, sizeof s.shownCells[row]);
                s.rowShown[row] = true;
            }
        }
        first = end;
    }

    // The cursor only where the screen is shown.
    CONSOLE_CURSOR_INFO cursor = cursorInfo(machine.cursorShape);
    if (machine.cursorRow >= rowsShown || machine.cursorColumn >= columnsShown) cursor.bVisible = FALSE;
    COORD at{static_cast<SHORT>(window.Left + machine.cursorColumn), static_cast<SHORT>(window.Top + machine.cursorRow)};
    if (cursor.bVisible && (at.X != s.shownCursorAt.X || at.Y != s.shownCursorAt.Y)) {
        SetConsoleCursorPosition(s.screen, at);
        s.shownCursorAt = at;
    }
    if (cursor.bVisible != s.shownCursor.bVisible || cursor.dwSize != s.shownCursor.dwSize) {
        SetConsoleCursorInfo(s.screen, &cursor);
        s.shownCursor = cursor;
    }
}

void noteInputMode(void* input, uint32_t mode) {
    State& s = state();
    Locked locked;
    if (s.inputModeNoted) return;
    s.input = input;
    s.inputMode = mode;
    s.inputModeNoted = true;
}

void restore() {
    State& s = state();
    if (!s.opened) return;
    Locked locked;
    if (s.restored) return;
    s.restored = true;
    if (s.active) SetConsoleActiveScreenBuffer(s.original);
    if (s.cursorChanged) SetConsoleCursorInfo(s.original, &s.originalCursor);
    if (s.inputModeNoted) SetConsoleMode(s.input, s.inputMode);
    if (s.titleChanged) SetConsoleTitleW(s.originalTitle.c_str());
}

bool isConsole(unsigned handle) {
    DWORD mode;
    return GetConsoleMode(standardHandle(handle), &mode) != 0;
}

bool writeStandard(unsigned handle, const uint8_t* bytes, size_t count) {
    HANDLE out = standardHandle(handle);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    if (isConsole(handle)) {
        WCHAR text[256];
        while (count > 0) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 256)), written = 0;
            // Control bytes act as they do on a console (CR, LF, BS, BEL); every other byte
            // is its glyph.
            for (DWORD i = 0; i < chunk; ++i)
                text[i] = bytes[i] < 0x20 ? static_cast<WCHAR>(bytes[i]) : static_cast<WCHAR>(cp437::toUnicode(bytes[i]));
            if (!WriteConsoleW(out, text, chunk, &written, nullptr) || written != chunk) return false;
            bytes += chunk;
            count -= chunk;
        }
        return true;
    }
    while (count > 0) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1 << 20)), written = 0;
        if (!WriteFile(out, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

void writeMessage(unsigned handle, const char* utf8, size_t count) {
    HANDLE out = standardHandle(handle);
    if (!isConsole(handle)) {
        writeStandard(handle, reinterpret_cast<const uint8_t*>(utf8), count);
        return;
    }
    std::wstring text = format::wide(std::string_view(utf8, count));
    if (text.empty()) return;
    DWORD written;
    WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace windows_console
