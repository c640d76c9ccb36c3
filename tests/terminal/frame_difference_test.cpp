// The frame difference on made-up terminals: a screen before, a screen after, and the
// bytes that take the terminal from one to the other.
//
// The terminal is an xterm-like table written out here (with the line feed that the tty
// turns into a return and a line feed), less whichever capability a case takes away.
// Every screen is blank in 07h but for the text a case puts on it. The bytes of the
// first update (taking the terminal over, drawing `before`) are thrown away, so each
// case starts from the state that drawing left: where the cursor stands, the look set.
#include "platform/native/terminal/frame_difference.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using terminal::Capabilities;
using terminal::ColourDepth;
using terminal::Cursor;
using terminal::FrameDifference;
using terminal::GlyphTable;
using terminal::Output;

constexpr unsigned ROWS = FrameDifference::ROWS, COLUMNS = FrameDifference::COLUMNS;

Capabilities xtermLike(const std::function<void(Capabilities&)>& change = {}) {
    Capabilities caps;
    caps.smcup = "\033[?1049h";
    caps.rmcup = "\033[?1049l";
    caps.civis = "\033[?25l";
    caps.cnorm = "\033[?25h";
    caps.sgr0 = "\033[m";
    caps.bold = "\033[1m";
    caps.smul = "\033[4m";
    caps.rev = "\033[7m";
    caps.smacs = "\033(0";
    caps.rmacs = "\033(B";
    caps.clear = "\033[H\033[2J";
    caps.el = "\033[K";
    caps.ed = "\033[J";
    caps.home = "\033[H";
    caps.ri = "\033M";
    caps.ind = "\n";
    caps.nextLine = "\n";
    caps.lineTabulation = true;
    caps.cup = "\033[%i%p1%d;%p2%dH";
    caps.csr = "\033[%i%p1%d;%p2%dr";
    caps.ech = "\033[%p1%dX";
    caps.hpa = "\033[%i%p1%dG";
    caps.vpa = "\033[%i%p1%dd";
    caps.cuf = "\033[%p1%dC";
    caps.indn = "\033[%p1%dS";
    caps.setaf = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    caps.setab = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    caps.bce = caps.am = caps.xenl = true;
    caps.expand = terminal::expandParameters;
    if (change) change(caps);
    return caps;
}

// Cursor addressing and nothing else, as some descriptions have it.
Capabilities cursorOnly() {
    Capabilities caps;
    caps.cup = "\033[%i%p1%d;%p2%dH";
    caps.expand = terminal::expandParameters;
    return caps;
}

// ASCII as it is, and the single horizontal line (C4h) from the line-drawing set.
GlyphTable asciiGlyphs() {
    GlyphTable glyphs;
    for (unsigned byte = 0; byte < 256; ++byte) {
        glyphs.bytes[byte][0] = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
        glyphs.size[byte] = 1;
    }
    glyphs.lineDrawing[0xC4] = 'q';
    return glyphs;
}

struct Text {
    unsigned row, column;
    std::string text;
    uint8_t attribute = 0x07;
};
using Screen = std::vector<Text>;

// The page rows from the top, one letter each from `first` on.
Screen letters(char first, unsigned rows = 24) {
    Screen screen;
    for (unsigned r = 0; r < rows; ++r) screen.push_back({r, 0, std::string(1, static_cast<char>(first + r))});
    return screen;
}

std::vector<uint16_t> cellsOf(const Screen& screen) {
    std::vector<uint16_t> cells(ROWS * COLUMNS, 0x0720);
    for (const Text& text : screen)
        for (size_t i = 0; i < text.text.size(); ++i)
            cells[text.row * COLUMNS + text.column + i] =
                static_cast<uint16_t>(text.attribute << 8 | static_cast<uint8_t>(text.text[i]));
    return cells;
}

bool appendTo(void* to, const char* bytes, size_t count) {
    static_cast<std::string*>(to)->append(bytes, count);
    return true;
}

std::string update(FrameDifference& frame, const std::vector<uint16_t>& cells, Cursor cursor) {
    std::string sent;
    Output out(appendTo, &sent);
    frame.update(cells.data(), cursor, out);
    out.flush();
    return sent;
}

// The bytes with the control characters spelt out, for the failure messages.
std::string visible(const std::string& bytes) {
    std::string shown;
    for (char c : bytes) {
        switch (c) {
        case '\033': shown += "\\e"; break;
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\v': shown += "\\v"; break;
        default: shown += c;
        }
    }
    return shown;
}

std::string repeated(const std::string& text, unsigned times) {
    std::string all;
    while (times--) all += text;
    return all;
}

const Cursor HIDDEN{};

Cursor at(unsigned row, unsigned column) { return {row, column, true}; }

struct Change {
    const char* what;
    Capabilities caps;
    ColourDepth depth;
    Screen before, after;
    std::string expected;
    Cursor cursor = HIDDEN;  // where the second update shows it
};

TEST(FrameDifference, FromOneScreenToTheNext) {
    const Screen page = {{0, 0, "first line"}, {1, 0, "second"}, {24, 0, "status", 0x70}};
    const Screen blank = {};
    const std::vector<Change> cases = {
        {"nothing changed: nothing sent", xtermLike(), ColourDepth::Sixteen, page, page, ""},
        {"nothing changed, cursor addressing alone", cursorOnly(), ColourDepth::None, page, page, ""},
        {"one changed cell: addressed, then written", xtermLike(), ColourDepth::Sixteen, blank, {{3, 10, "X"}},
         "\033[4;11HX"},
        {"a changed letter amid unchanged ones: stepped over by a move right", xtermLike(), ColourDepth::Sixteen,
         {{2, 0, "abcdefgh"}}, {{2, 0, "Xbcdefgh"}, {2, 7, "Y"}},
         // The cursor waits after h (2,8): back to the row start, and on by six.
         "\rX\033[6CY"},
        {"unchanged cells between changes are written again where that is shorter", xtermLike(),
         ColourDepth::Sixteen, {{2, 0, "abcdefgh"}}, {{2, 0, "Xbcdefgh"}, {2, 3, "Y"}}, "\rXbcY"},

        // A page moved by a line: scrolled in the page rows, the status line kept.
        {"page on by a line: the page rows scrolled up", xtermLike(), ColourDepth::Sixteen, letters('a'),
         letters('b'), "\033[1;24r\033[24d\ny\033[1;25r"},
        {"page back by a line: scrolled down", xtermLike(), ColourDepth::Sixteen, letters('b'), letters('a'),
         "\033[1;24r\033Ma\033[1;25r"},
        {"page on by a line, no scroll region: every row drawn anew",
         xtermLike([](Capabilities& c) { c.csr = nullptr; }), ColourDepth::Sixteen, letters('a'), letters('b'),
         "\033[Hb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\nu\nv\nw\nx\ny"},
        {"page back by a line, no reverse index: every row drawn anew",
         xtermLike([](Capabilities& c) { c.ri = nullptr; }), ColourDepth::Sixteen, letters('b'), letters('a'),
         "\033[Ha\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\nu\nv\nw\nx"},

        // Rows that become blank.
        {"a cleared row: erased to the line end", xtermLike(), ColourDepth::Sixteen, {{5, 0, "abcdefghij"}}, blank,
         "\r\033[K"},
        {"a cleared row, no erase to the line end: erased by count",
         xtermLike([](Capabilities& c) { c.el = nullptr; }), ColourDepth::Sixteen, {{5, 0, "abcdefghij"}}, blank,
         "\r\033[80X"},
        {"a cleared row, no erase at all: blanks written",
         xtermLike([](Capabilities& c) { c.el = c.ech = nullptr; }), ColourDepth::Sixteen, {{5, 0, "abcdefghij"}},
         blank, "\r          "},
        {"a cleared row, no back colour erase: an erase would lose the colours, blanks written",
         xtermLike([](Capabilities& c) { c.bce = false; }), ColourDepth::Sixteen, {{5, 0, "abcdefghij"}}, blank,
         // (The first update wrote every cell, and left the cursor past the last.)
         "\033[6;1H          "},
        {"rows cleared below the text: a region of them scrolled away", xtermLike(), ColourDepth::Sixteen,
         letters('a'), letters('a', 10), "\033[11;24r\033[14S\033[1;25r"},
        {"rows cleared below the text, no scrolling by count: erased row by row",
         xtermLike([](Capabilities& c) { c.indn = nullptr; }), ColourDepth::Sixteen, letters('a'), letters('a', 10),
         "\033[11;1H\033[K" + repeated("\v\033[K", 13)},

        // Colours.
        {"a colour change: foreground and background in one sequence", xtermLike(), ColourDepth::Sixteen,
         {{2, 0, "abc"}}, {{2, 0, "abc", 0x1F}}, "\r\033[97;44mabc"},
        {"a colour change without colours: bright as bold",
         xtermLike([](Capabilities& c) { c.setaf = c.setab = nullptr; }), ColourDepth::None, {{2, 0, "abc"}},
         {{2, 0, "abc", 0x1F}}, "\r\033[1mabc"},
        {"back to normal without colours: the reset", xtermLike([](Capabilities& c) { c.setaf = c.setab = nullptr; }),
         ColourDepth::None, {{2, 0, "abc", 0x1F}}, {{2, 0, "abc"}}, "\r\033[mabc"},
        {"a blue row: erased in blue (back colour erase)", xtermLike(), ColourDepth::Sixteen, blank,
         {{3, 0, std::string(80, ' '), 0x17}},
         "\v\v\v\033[44m\033[K"},
        {"a blue row, no back colour erase: the blanks written in blue",
         xtermLike([](Capabilities& c) { c.bce = false; }), ColourDepth::Sixteen, blank,
         {{3, 0, std::string(80, ' '), 0x17}},
         "\033[4;1H\033[44m" + std::string(80, ' ')},

        // Glyphs and the last cell.
        {"a line-drawing glyph: the set selected for it and left after it", xtermLike(), ColourDepth::Sixteen, blank,
         {{1, 0, "a\xC4" "b"}}, "\va\033(0q\033(Bb"},
        {"the bottom-right cell, where the terminal wraps late: written", xtermLike(), ColourDepth::Sixteen, blank,
         {{24, 78, "YZ"}}, "\033[25;79HYZ"},
        {"the bottom-right cell, where writing it would scroll: left out",
         xtermLike([](Capabilities& c) { c.xenl = false; }), ColourDepth::Sixteen, blank, {{24, 78, "YZ"}},
         "\033[25;79HY"},
        // A terminal with automatic margins that wraps at once (sun, mach, cygwin, ansi)
        // stands at the next row's start after the last column: no move takes it there.
        {"a full row, where the terminal wraps at once: the next row's text follows it",
         xtermLike([](Capabilities& c) { c.xenl = false; }), ColourDepth::Sixteen, blank,
         {{2, 0, std::string(80, 'a')}, {3, 0, "b"}}, "\v\v" + std::string(80, 'a') + "b"},
        {"a last cell, where the terminal wraps at once: one row down to the row after next",
         xtermLike([](Capabilities& c) { c.xenl = false; }), ColourDepth::Sixteen, blank,
         {{2, 79, "X"}, {4, 0, "Y"}}, "\033[3;80HX\vY"},
        {"a last cell, where the terminal wraps at once: the cursor shown back up on its row",
         xtermLike([](Capabilities& c) { c.xenl = false; }), ColourDepth::Sixteen, blank, {{2, 79, "X"}},
         "\033[3;80HX\033[3d\033[?25h", at(2, 0)},
    };
    const GlyphTable glyphs = asciiGlyphs();
    for (const Change& c : cases) {
        FrameDifference frame(c.caps, c.depth, glyphs);
        update(frame, cellsOf(c.before), HIDDEN);
        EXPECT_EQ(visible(update(frame, cellsOf(c.after), c.cursor)), visible(c.expected)) << c.what;
    }
}

TEST(FrameDifference, FirstUpdateTakesTheTerminalOver) {
    struct Case {
        const char* what;
        Capabilities caps;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // Resetting the margins homes the cursor: erasing to the end of the screen clears it.
        {"alternate screen, margins reset, cleared in the base look, cursor hidden", xtermLike(),
         "\033[?1049h\033[1;25r\033[m\033[37;40m\033[J\033[?25l"},
        {"margins reset, no erase to the end of the screen: the clear", xtermLike([](Capabilities& c) { c.ed = nullptr; }),
         "\033[?1049h\033[1;25r\033[m\033[37;40m\033[H\033[2J\033[?25l"},
        // Where the cursor stands is not known: only the clear, which homes it, will do.
        {"no alternate screen and no margins", xtermLike([](Capabilities& c) { c.smcup = c.rmcup = c.csr = nullptr; }),
         "\033[m\033[37;40m\033[H\033[2J\033[?25l"},
    };
    const GlyphTable glyphs = asciiGlyphs();
    for (const Case& c : cases) {
        FrameDifference frame(c.caps, ColourDepth::Sixteen, glyphs);
        EXPECT_EQ(visible(update(frame, cellsOf({}), HIDDEN)), visible(c.expected)) << c.what;
    }
}

// The cursor alone moves (nothing else changes): the shortest move the terminal offers.
TEST(FrameDifference, CursorMoves) {
    struct Case {
        const char* what;
        Capabilities caps;
        Cursor from, to;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"right along the row", xtermLike(), at(5, 0), at(5, 40), "\033[40C"},
        {"left along the row: to a column", xtermLike(), at(5, 40), at(5, 10), "\033[11G"},
        {"down the column: to a row", xtermLike(), at(5, 40), at(12, 40), "\033[13d"},
        {"down two rows, same column: line tabulations", xtermLike(), at(5, 40), at(7, 40), "\v\v"},
        {"to the start of the next row: a line feed", xtermLike(), at(5, 40), at(6, 0), "\n"},
        {"to the row start: a return", xtermLike(), at(5, 40), at(5, 0), "\r"},
        {"to the top-left corner: home", xtermLike(), at(5, 40), at(0, 0), "\033[H"},
        {"anywhere else: addressed", xtermLike(), at(5, 40), at(20, 3), "\033[21;4H"},
        {"cursor addressing alone, right along the row", cursorOnly(), at(5, 0), at(5, 40), "\033[6;41H"},
        {"cursor addressing alone, down the column", cursorOnly(), at(5, 40), at(12, 40), "\033[13;41H"},
        {"cursor addressing alone, to the next row's start", cursorOnly(), at(5, 40), at(6, 0), "\033[7;1H"},
        {"cursor addressing alone, to the row start: a return", cursorOnly(), at(5, 40), at(5, 0), "\r"},
        {"hidden: only hidden, not moved", xtermLike(), at(5, 40), HIDDEN, "\033[?25l"},
        {"shown again: moved, then shown", xtermLike(), HIDDEN, at(5, 0), "\033[6;1H\033[?25h"},
    };
    const GlyphTable glyphs = asciiGlyphs();
    const std::vector<uint16_t> page = cellsOf({{0, 0, "text"}});
    for (const Case& c : cases) {
        FrameDifference frame(c.caps, c.caps.setaf ? ColourDepth::Sixteen : ColourDepth::None, glyphs);
        update(frame, page, c.from);
        EXPECT_EQ(visible(update(frame, page, c.to)), visible(c.expected)) << c.what;
    }
}

// Leaving: margins, line drawing and attributes reset, the cursor shown on the last line,
// the terminal's own screen back; the next update takes the terminal over again.
TEST(FrameDifference, LeavingGivesTheTerminalBack) {
    const Capabilities caps = xtermLike();
    const GlyphTable glyphs = asciiGlyphs();
    FrameDifference frame(caps, ColourDepth::Sixteen, glyphs);
    update(frame, cellsOf({{0, 0, "a\xC4"}}), HIDDEN);
    std::string sent;
    Output out(appendTo, &sent);
    frame.leave(out);
    out.flush();
    EXPECT_EQ(visible(sent), visible("\033(B\033[25;1H\033[m\033[?25h\033[?1049l"));
    EXPECT_FALSE(frame.entered());
    EXPECT_EQ(update(frame, cellsOf({}), HIDDEN).rfind("\033[?1049h", 0), 0u) << "taken over again";
}

}  // namespace
