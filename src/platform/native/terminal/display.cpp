// Drawing the model's text memory with ncursesw: pad, colour pairs, glyphs, cursor.
#include "platform/native/terminal/display.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "format/cp437.h"
#include "platform/native/terminal/glyphs.h"

namespace terminal {

namespace {
constexpr unsigned ROWS = model::ROWS, COLUMNS = model::COLUMNS;
constexpr uint16_t CURSOR_OFF_BIT = 0x2000;  // bit 5 of the start line: no cursor shown

const char* capability(const char* name) {
    char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// curses never moves the cursor down with a cursor_down of "\n" (the tty's output
// processing may turn it into "\r\n"), so on most terminals it goes to the next row
// with "\r" and a row address, ESC [ N d: five or six bytes per row where two would do.
// Line tabulation (VT, 0Bh) moves a VT100-style terminal (xterm, tmux, the Linux
// console) one row down like its line feed, keeping the column, and the tty leaves it
// alone; so on a terminal of the ANSI kind (its cursor_up is ESC [ A) it stands in for
// "\n". It is one byte like "\n", so the costs curses counted for it still hold. The
// capability's text is changed in place: curses reads its own copy of the description,
// which tigetstr() gives access to, not the one term.h's names refer to.
void useLineTabulationForCursorDown() {
    char* down = tigetstr("cud1");
    const char* up = capability("cuu1");
    if (down != nullptr && down != reinterpret_cast<char*>(-1) && std::strcmp(down, "\n") == 0 && up &&
        std::strcmp(up, "\033[A") == 0)
        down[0] = '\v';
}
}  // namespace

// The curses objects of one terminal.
struct Display::ScreenHandle {
    SCREEN* screen = nullptr;
    FILE* out = nullptr;
    FILE* in = nullptr;
    WINDOW* pad = nullptr;
    // Per code page 437 byte: the character to show, or the line-drawing stand-in.
    wchar_t glyph[256] = {};
    char lineDrawing[256] = {};
};

Display::ScreenHandle* Display::retired_ = nullptr;

Display::~Display() { stop(); }

bool Display::probe(int outFd) {
    int error = 0;
    if (setupterm(nullptr, outFd, &error) != OK) return false;
    bool addressable = capability("cup") != nullptr;
    depth_ = depthFor(tigetnum("colors"), tigetnum("pairs"));
    del_curterm(cur_term);
    cur_term = nullptr;
    return addressable;
}

bool Display::start(int outFd, int inFd) {
    if (screen_) return true;
    auto* handle = new ScreenHandle;
    handle->out = ::fdopen(::dup(outFd), "w");
    handle->in = ::fdopen(::dup(inFd), "r");
    if (handle->out && handle->in) handle->screen = newterm(nullptr, handle->out, handle->in);
    if (!handle->screen) {
        if (handle->out) std::fclose(handle->out);
        if (handle->in) std::fclose(handle->in);
        delete handle;
        return false;
    }
    screen_ = handle;
    // Keys are read by the front end itself; curses only has to agree on the mode. The
    // terminal is already raw with output processing on (nl mode, curses' default).
    raw();
    noecho();
    useLineTabulationForCursorDown();
    intrflush(nullptr, FALSE);
    if (depth_ != ColourDepth::None && has_colors() && start_color() == OK) {
        pairs_ = std::min(pairsUsed(depth_), COLOR_PAIRS);
    } else {
        depth_ = ColourDepth::None;
    }
    background_ = -1;
    handle->pad = newpad(ROWS, COLUMNS);
    buildGlyphs();

    alternateScreen_ = capability("smcup") != nullptr && capability("rmcup") != nullptr;
    restoreBytes_.clear();
    for (const char* name : {"sgr0", "cnorm", "rmcup"})
        if (const char* bytes = capability(name)) restoreBytes_ += bytes;

    redrawAll_ = true;
    layoutChanged_ = true;
    cursorVisible_ = -1;
    return true;
}

// In a UTF-8 locale every glyph is its Unicode character; elsewhere only those the
// locale can encode, the rest get a visible stand-in.
void Display::buildGlyphs() {
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
        auto character = static_cast<wchar_t>(cp437::toUnicode(static_cast<uint8_t>(byte)));
        bool fits = utf8;
        if (!fits) {
            char encoded[MB_LEN_MAX];
            std::mbstate_t state{};
            fits = std::wcrtomb(encoded, character, &state) != static_cast<size_t>(-1);
        }
        if (fits && ::wcwidth(character) == 1) {
            screen_->glyph[byte] = character;
            continue;
        }
        Fallback fallback = fallbackFor(static_cast<uint8_t>(byte));
        screen_->glyph[byte] = static_cast<wchar_t>(fallback.ascii ? fallback.ascii : ' ');
        screen_->lineDrawing[byte] = fallback.lineDrawing;
    }
}

// Where the pad and the notice go in the window as it is now.
void Display::layOut() {
    // (term.h claims the names "lines" and "columns" for capabilities.)
    unsigned height = LINES > 0 ? static_cast<unsigned>(LINES) : 0;
    unsigned width = COLS > 0 ? static_cast<unsigned>(COLS) : 0;
    bool small = height < ROWS || width < COLUMNS;
    // The notice takes the line below the screen when there is one, else the last line.
    rowsShown_ = height > ROWS ? ROWS : (small && height > 0 ? height - 1 : height);
    columnsShown_ = std::min(COLUMNS, width);

    werase(stdscr);
    if (small && height > 0) {
        char notice[160];
        std::snprintf(notice, sizeof notice, " Window %ux%u: make it at least 80x25 to see the whole page ", width,
                      height);
        wattrset(stdscr, A_REVERSE);
        mvwaddnstr(stdscr, static_cast<int>(std::min(height - 1, ROWS)), 0, notice, static_cast<int>(width));
        wattrset(stdscr, A_NORMAL);
    }
    wnoutrefresh(stdscr);
    // stdscr has just covered the pad's place in curses' picture: copy the pad anew.
    touchwin(screen_->pad);
}

// The attribute that most cells have becomes pair 0, whose blank curses clears with: a
// cleared screen then already holds the page's blanks, and only text is sent. The same
// blank fills a window larger than 80 x 25 around the screen, like a monitor's border.
// Without use_default_colors() pair 0 has explicit colours, the PC look whatever the
// terminal's own theme.
void Display::setBase(uint8_t attribute) {
    background_ = attribute;
    if (depth_ != ColourDepth::None) {
        PairColours zero = pairColours(depth_, 0, attribute);
        assume_default_colors(zero.foreground, zero.background);
        for (int pair = 1; pair < pairs_; ++pair) {
            PairColours colours = pairColours(depth_, pair, attribute);
            init_pair(static_cast<short>(pair), colours.foreground, colours.background);
        }
    }
    CellLook look = lookFor(depth_, attribute, attribute);
    cchar_t blank;
    setcchar(&blank, L" ", look.reverse ? A_REVERSE : A_NORMAL, 0, nullptr);
    wbkgrndset(stdscr, &blank);
    // Every cell's pair has changed with the base.
    redrawAll_ = true;
    layoutChanged_ = true;
}

// The attribute most cells of the screen have.
uint8_t Display::commonAttribute(const uint16_t* memory) {
    unsigned counts[256] = {};
    for (unsigned i = 0; i < ROWS * COLUMNS; ++i) ++counts[memory[i] >> 8];
    unsigned best = 0;
    for (unsigned a = 1; a < 256; ++a)
        if (counts[a] > counts[best]) best = a;
    return static_cast<uint8_t>(best);
}

void Display::show(model::ModelPc& pc) {
    if (!screen_) return;
    WINDOW* pad = screen_->pad;
    const uint16_t* memory = pc.activeMemory();
    uint8_t common = commonAttribute(memory);
    if (common != background_) setBase(common);
    cchar_t row[COLUMNS];
    auto base = static_cast<uint8_t>(background_);
    for (unsigned r = 0; r < ROWS; ++r) {
        const uint16_t* cells = memory + r * COLUMNS;
        uint16_t* shown = shown_ + r * COLUMNS;
        if (!redrawAll_ && std::equal(cells, cells + COLUMNS, shown)) continue;
        for (unsigned c = 0; c < COLUMNS; ++c) {
            auto character = static_cast<uint8_t>(cells[c] & 0xFF);
            CellLook look = lookFor(depth_, static_cast<uint8_t>(cells[c] >> 8), base);
            attr_t attributes = A_NORMAL;
            if (look.bold) attributes |= A_BOLD;
            if (look.underline) attributes |= A_UNDERLINE;
            if (look.reverse) attributes |= A_REVERSE;
            wchar_t text[2] = {look.blank ? L' ' : screen_->glyph[character], L'\0'};
            char letter = look.blank ? 0 : screen_->lineDrawing[character];
            if (letter) {
                // The terminal's own line-drawing set, with this cell's colours.
                wchar_t acsText[CCHARW_MAX + 1] = {};
                attr_t acsAttributes = 0;
                short acsPair = 0;
                getcchar(NCURSES_WACS(letter), acsText, &acsAttributes, &acsPair, nullptr);
                setcchar(&row[c], acsText, acsAttributes | attributes, look.pair, nullptr);
            } else {
                setcchar(&row[c], text, attributes, look.pair, nullptr);
            }
        }
        mvwadd_wchnstr(pad, static_cast<int>(r), 0, row, static_cast<int>(COLUMNS));
        std::copy(cells, cells + COLUMNS, shown);
    }
    redrawAll_ = false;

    if (layoutChanged_) {
        layOut();
        layoutChanged_ = false;
    }

    bool cursorOn = !(pc.cursorShape & CURSOR_OFF_BIT) && pc.cursorRow < rowsShown_ &&
                    pc.cursorColumn < columnsShown_;
    if (cursorOn) wmove(pad, pc.cursorRow, pc.cursorColumn);
    if (!cursorOn && cursorVisible_ != 0) cursorVisible_ = curs_set(0) == ERR ? -1 : 0;
    if (rowsShown_ > 0 && columnsShown_ > 0)
        pnoutrefresh(pad, 0, 0, 0, 0, static_cast<int>(rowsShown_) - 1, static_cast<int>(columnsShown_) - 1);
    doupdate();
    // Shown only after the update, so it does not flicker across the cells being drawn.
    if (cursorOn && cursorVisible_ != 1) cursorVisible_ = curs_set(1) == ERR ? -1 : 1;
}

void Display::requestRepaint() {
    if (screen_) clearok(curscr, TRUE);
}

void Display::windowChanged(int outFd) {
    if (!screen_) return;
    winsize size{};
    if (::ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    layoutChanged_ = true;
}

void Display::suspend() {
    if (screen_) endwin();
}

void Display::resume() {
    if (!screen_) return;
    // The terminal may have been used meanwhile: redraw all of it at the next show().
    clearok(curscr, TRUE);
    layoutChanged_ = true;
    cursorVisible_ = -1;
}

void Display::stop() {
    if (!screen_) return;
    endwin();
    // The screen is not deleted: curses frees its colour-pair tables only in its own
    // leak-checking builds, so deleting the screen would leave them unreachable. Kept,
    // everything stays reachable until the process ends, a moment later.
    retired_ = screen_;
    screen_ = nullptr;
}

}  // namespace terminal
