// The navigation keys over documents of 1, 10, 24, 25 and 203 lines, and when they redraw.
#include <gtest/gtest.h>

#include "cases/viewer_cases.h"
#include "format/layout.h"
#include "support/escaped_bytes.h"
#include "support/document_builder.h"
#include "support/screen_grid.h"
#include "core/viewer/viewer.h"

using namespace testing_support;

namespace {

std::string describe(const viewer_cases::ViewerCase& c) {
    return std::string(c.name) + " (" + std::to_string(c.lines) + " lines; keys \"" + escapedBytes(c.keys) + "\")";
}

}  // namespace

void expectCase(const viewer_cases::ViewerCase& c);

// Runs a shared case and checks the top line and the page on screen when Esc is read.
void expectCase(const viewer_cases::ViewerCase& c) {
    SCOPED_TRACE(describe(c));
    model::ScriptedPc pc;
    pc.stdoutIsConsole = true;
    auto lines = numberedLines(c.lines);
    loadDocument(pc, makeImage(lines));
    auto waits = runRecorded(pc, std::string(c.keys) + "\x1B");
    EXPECT_EQ(view.topLine, c.expectedTop);
    ASSERT_FALSE(waits.empty());
    const KeyWait& last = waits.back();
    for (unsigned row = 0; row < 24; ++row) {
        unsigned line = c.expectedTop + row;
        EXPECT_EQ(last.pageRows[row], line < lines.size() ? pageRow(lines[line]) : std::string(80, '\0'))
            << "row " << row;
    }
    EXPECT_EQ(pc.ending, model::Ending::Exited);
}

TEST(Navigation, KeyMapWithinTheDocument) {
    for (const auto& c : viewer_cases::navigationCases) expectCase(c);
}

// Between the key and the Esc after it: did the page area get drawn again?
TEST(Navigation, WhichKeysRedrawThePage) {
    struct RedrawCase {
        const char* name;
        std::string key;
        bool redraws;
    };
    const RedrawCase cases[] = {
        {"PgUp on the first page", extended(0x49), true},
        {"Up on the first page", extended(0x48), true},
        {"Home on the first page", extended(0x47), true},
        {"PgDn", extended(0x51), true},
        {"F1", extended(0x3B), false},
        {"Left arrow", extended(0x4B), false},
        {"Del", extended(0x53), false},
        {"the letter Q", "Q", false},
        {"Enter", "\r", false},
        {"Backspace", "\b", false},
        {"a code above 7Fh", "\xE4", false},
        {"Ctrl-C", "\x03", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model::ScriptedPc pc;
        loadDocument(pc, makeImage(numberedLines(203)));
        auto waits = runRecorded(pc, c.key + "\x1B");
        ASSERT_GE(waits.size(), 2u);
        unsigned pageWrites = waits.back().videoWrites - waits.front().videoWrites;
        EXPECT_EQ(pageWrites != 0, c.redraws) << pageWrites << " cells written";
    }
}

// The longest document the format allows: no movement from any top line may pass the
// largest signed 16-bit value, where the page arithmetic would wrap to the first page.
TEST(Navigation, TheLongestDocumentNeverWrapsToItsStart) {
    const unsigned n = layout::MAX_LINE_COUNT;
    const std::string end = extended(0x4F), down = extended(0x50), pgdn = extended(0x51);
    std::string downs;
    for (int i = 0; i < 23; ++i) downs += down;
    struct LimitCase {
        const char* name;
        std::string keys;
        int expectedTop;
    };
    const LimitCase cases[] = {
        {"End", end, static_cast<int>(n) - 24},
        {"End, Down, PgDn: the page stays", end + down + pgdn, static_cast<int>(n) - 23},
        {"End, Down to the last line, PgDn: the page stays", end + downs + pgdn, static_cast<int>(n) - 1},
        {"End, Down to the last line, Down", end + downs + down, static_cast<int>(n) - 1},
        {"page 999", "9999", 998 * 24},  // the first digit only opens the prompt
    };
    const Image image = makeImage(numberedLines(n));
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(n) + " lines");
        model::ScriptedPc pc;
        loadDocument(pc, image);
        auto waits = runRecorded(pc, c.keys + "\x1B");
        EXPECT_EQ(view.topLine, c.expectedTop);
        ASSERT_FALSE(waits.empty());
        EXPECT_EQ(waits.back().pageRows[0], pageRow("Line " + std::to_string(c.expectedTop + 1)));
    }
}
