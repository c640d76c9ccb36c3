// Start-up, the first page, the status line and the Esc exit on each kind of adapter.
#include <gtest/gtest.h>

#include "cases/messages.h"
#include "core/screen/screen.h"
#include "support/document_builder.h"
#include "support/screen_grid.h"

using namespace testing_support;
using model::Adapter;

namespace {

const std::string& STATUS_TEXT = messages::STATUS_LINE;

// What the screen left from before the program shows in every cell: 'X' on red.
constexpr uint16_t EARLIER_CELL = 0x4E58;

// One adapter and attribute with what start-up must leave behind. The expectations are written out
// rather than computed, so a mistake in the viewer's own nibble swap cannot hide in the test.
struct StartCase {
    Adapter adapter;
    uint8_t colourAttribute;
    bool colour;              // B800h and the colour attribute; else B000h and 07h
    const char* pageAttr;     // attribute of the page cells
    const char* statusAttr;   // attribute of the status line
    uint16_t lastStatusCell;  // row 24, column 79
    int border, modeControl;  // -1: never set
};

// The border is the high nibble of the page attribute: 4Eh gives 4, and 07h gives 0. The
// monochrome rows carry a colour attribute on purpose: it must be ignored there, so page and
// status stay 07h and 70h, and the uncleared column 79 keeps its earlier cell.
const StartCase startCases[] = {
    {Adapter::VgaColour, 0x1F, true, "1F", "71", 0x1F20, 1, 0x09},
    {Adapter::VgaColour, 0x4E, true, "4E", "64", 0x4E20, 4, 0x09},
    {Adapter::Cga, 0x1F, true, "1F", "71", 0x1F20, 1, 0x09},
    {Adapter::Cga, 0x07, true, "07", "70", 0x0720, 0, 0x09},
    {Adapter::VgaMono, 0x1F, false, "07", "70", EARLIER_CELL, -1, -1},
    {Adapter::Mda, 0x4E, false, "07", "70", EARLIER_CELL, -1, -1},
};

const char* adapterName(Adapter adapter) {
    switch (adapter) {
    case Adapter::VgaColour: return "VGA colour";
    case Adapter::VgaMono: return "VGA mono";
    case Adapter::Cga: return "CGA";
    case Adapter::Mda: return "MDA";
    }
    // Reached only by a value outside the four enumerators. The switch has no default, so a
    // compiler can warn when a new adapter is added without a name.
    return "?";
}

// Treats the two text memories as one contiguous run. Both get the earlier cell, so output sent to
// the wrong segment leaves the expected one visibly unwritten.
void fillBothMemories(model::ModelPc& pc, uint16_t cell) {
    std::fill(&pc.textMemory[0][0], &pc.textMemory[0][0] + 2 * model::TEXT_CELLS, cell);
}

}  // namespace

TEST(Screen, FirstPageAndStatusLineOnEveryAdapter) {
    // A short line, an empty one, one that fills all 80 columns and so leaves no NUL cells behind
    // it, and one with codes below 20h and above 7Fh, which must reach the screen unchanged.
    const std::vector<std::string> lines = {"First line", "", std::string(80, '#'), "Box \xC9\xCD\xBB \xBA\x01\xFF"};
    for (const auto& c : startCases) {
        SCOPED_TRACE(std::string(adapterName(c.adapter)) + " with attribute " + std::to_string(c.colourAttribute));
        model::ScriptedPc pc;
        pc.setAdapter(c.adapter);
        fillBothMemories(pc, EARLIER_CELL);
        loadDocument(pc, makeImage(lines, c.colourAttribute));
        auto waits = runRecorded(pc, "");
        ASSERT_FALSE(waits.empty());
        const KeyWait& first = waits.front();

        for (unsigned row = 0; row < 24; ++row)
            EXPECT_EQ(first.pageRows[row], row < lines.size() ? pageRow(lines[row]) : std::string(80, '\0'))
                << "row " << row;
        // Column 79 is left out because its content depends on the adapter; the next test checks
        // it.
        EXPECT_EQ(first.statusRow.substr(0, 79), STATUS_TEXT);
        EXPECT_EQ(first.cursorShape, 0x2000) << "cursor hidden while viewing";
        EXPECT_EQ(first.cursorRow, 24);
        EXPECT_EQ(first.cursorColumn, 78);
        EXPECT_EQ(display.videoSegment, c.colour ? 0xB800 : 0xB000);
        EXPECT_EQ(pc.ending, model::Ending::Exited);
    }
}

// The attributes, border and mode register while the first page is shown.
TEST(Screen, AttributesBorderAndModeRegisterAtStart) {
    for (const auto& c : startCases) {
        SCOPED_TRACE(std::string(adapterName(c.adapter)) + " with attribute " + std::to_string(c.colourAttribute));
        model::ScriptedPc pc;
        pc.setAdapter(c.adapter);
        fillBothMemories(pc, EARLIER_CELL);
        loadDocument(pc, makeImage({"Short", "", "x"}, c.colourAttribute));
        // Stops while the page is still up. A run that went on through Esc would have its
        // attributes, border and mode register replaced by the reset before they could be read.
        runUntilNextKey(pc, "");

        EXPECT_EQ(rowAttributes(pc, 0), c.pageAttr) << "page text and the NUL cells behind it";
        EXPECT_EQ(rowAttributes(pc, 23), c.pageAttr) << "empty rows below a short document";
        EXPECT_EQ(rowText(pc, 23), std::string(80, '\0'));
        EXPECT_EQ(rowAttributes(pc, 24, 0, 78), c.statusAttr);
        EXPECT_EQ(pc.cell(24, 79), c.lastStatusCell) << "column 79 of the status row";
        EXPECT_EQ(pc.border, c.border);
        EXPECT_EQ(pc.modeControl, c.modeControl);
        uint16_t* memory = pc.memoryAt(c.colour ? 0xB800 : 0xB000);
        // The colour clear covers all 8192 cells, so 1Fh leaves 1F20h even in cell 2000, the first
        // one past 25 rows of 80. Monochrome start-up leaves those cells alone.
        uint16_t beyond = c.colour ? static_cast<uint16_t>(c.colourAttribute << 8 | ' ') : EARLIER_CELL;
        EXPECT_EQ(memory[25 * 80], beyond) << "cell behind the screen";
        EXPECT_EQ(memory[model::TEXT_CELLS - 1], beyond) << "last of the 8192 cells";
    }
}

TEST(Screen, EscResetsTheWholeTextMemory) {
    for (Adapter adapter : {Adapter::VgaColour, Adapter::Cga, Adapter::VgaMono, Adapter::Mda}) {
        SCOPED_TRACE(adapterName(adapter));
        model::ScriptedPc pc;
        pc.setAdapter(adapter);
        fillBothMemories(pc, EARLIER_CELL);
        loadDocument(pc, makeImage(manualLines(), 0x1F));
        runOnModelPc(pc, "\x1B");
        bool mono = adapter == Adapter::VgaMono || adapter == Adapter::Mda;
        uint16_t* memory = pc.memoryAt(mono ? 0xB000 : 0xB800);
        // The memory was filled with another cell first, so a count of 8192 means the reset wrote
        // each one.
        EXPECT_EQ(std::count(memory, memory + model::TEXT_CELLS, uint16_t{0x0720}), 8192);
        EXPECT_EQ(pc.border, 0);
        // Expected on monochrome too, although start-up never sets the register there: the reset
        // does not distinguish adapters for it.
        EXPECT_EQ(pc.modeControl, 0x09);
        EXPECT_EQ(pc.cursorShape, mono ? 0x0C0D : 0x0607);
        EXPECT_EQ(pc.cursorRow, 24);
        EXPECT_EQ(pc.cursorColumn, 78);
        EXPECT_EQ(pc.ending, model::Ending::Exited);
        EXPECT_EQ(pc.returnCode, 0);
    }
}

// Any key whose code is 1Bh ends the viewer, an extended one included.
TEST(Screen, ExtendedKeyWithScanCode1BhAlsoExits) {
    model::ScriptedPc pc;
    loadDocument(pc, makeImage(numberedLines(50)));
    auto waits = runRecorded(pc, extended(0x1B) + extended(0x51));
    // An extended key arrives as two bytes, a zero and then the code, and each read is one
    // recorded wait. Two waits therefore cover the first key alone.
    EXPECT_EQ(waits.size(), 2u) << "the second key is never read";
    EXPECT_EQ(pc.ending, model::Ending::Exited);
}

// In snow-safe mode one wait comes before the clear and one before each line; the
// reset and the status line never wait.
TEST(Screen, SnowSafeWaits) {
    struct WaitCase {
        Adapter adapter;
        unsigned lines;
        std::string keys;
        unsigned waits;
    };
    const WaitCase cases[] = {
        {Adapter::Cga, 203, "", 25},                      // first page
        {Adapter::Cga, 5, "", 6},                         // a page of 5 lines
        {Adapter::Cga, 203, extended(0x51), 50},          // and the second page
        {Adapter::Cga, 203, "a", 25},                     // the status line redrawn: no wait
        {Adapter::Mda, 203, "", 26},                      // the start-up clear waits too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(adapterName(c.adapter)) + ", " + std::to_string(c.lines) + " lines, " +
                     std::to_string(c.keys.size()) + " key bytes");
        model::ScriptedPc pc;
        pc.setAdapter(c.adapter);
        pc.setArguments({"/c"});
        loadDocument(pc, makeImage(numberedLines(c.lines)));
        runOnModelPc(pc, c.keys);
        EXPECT_TRUE(display.waitForRetrace);
        EXPECT_EQ(pc.retraceSeen, c.waits);
    }
}

TEST(Screen, RetraceWaitGivesUpOnAPortWithoutRetrace) {
    model::ScriptedPc pc;
    pc.retraceNeverComes = true;
    pc.run([] {
        waitRetrace();
        dosExit(0);
    });
    // The wait is bounded by a count, so a port that never reports retrace costs 65535 reads
    // instead of hanging the viewer.
    EXPECT_EQ(pc.statusReads, 65535u);
}

TEST(Screen, StatusAttributeSwapsNibblesAndClearsBit7) {
    // 8Fh swaps to F8h and loses bit 7, giving 78h. F0h swaps to 0Fh, where there is no bit 7 to
    // clear.
    const std::pair<uint8_t, uint8_t> cases[] = {{0x07, 0x70}, {0x1F, 0x71}, {0x4E, 0x64}, {0x8F, 0x78}, {0xF0, 0x0F}};
    // The cast to int prints the attribute as a number; a uint8_t would be streamed as a
    // character.
    for (auto [text, status] : cases) EXPECT_EQ(statusAttribute(text), status) << "text attribute " << int(text);
}
