// Typing a page number on the status row: the prompt, the echo, the jump and Ctrl-C.
#include <gtest/gtest.h>

#include "cases/messages.h"
#include "cases/viewer_cases.h"
#include "core/screen/screen.h"
#include "support/document_builder.h"
#include "support/screen_grid.h"
#include "core/viewer/viewer.h"

using namespace testing_support;

void expectCase(const viewer_cases::ViewerCase& c);  // navigation_test.cpp

TEST(PageEntry, PageNumbersOnThe203LineDocument) {
    for (const auto& c : viewer_cases::pageEntryCases) expectCase(c);
}

// The prompt and the echo go through standard output. On the console they land at the
// BIOS cursor in the status line's attribute; redirected, they leave the screen alone.
TEST(PageEntry, PromptAndEchoOnTheStatusRow) {
    for (bool console : {true, false}) {
        for (uint8_t attribute : {uint8_t{0x1F}, uint8_t{0x07}}) {
            SCOPED_TRACE(std::string(console ? "console" : "redirected") + ", attribute " + std::to_string(attribute));
            model::ScriptedPc pc;
            pc.stdoutIsConsole = console;
            loadDocument(pc, makeImage(numberedLines(400), attribute));
            // "3" opens the prompt; "1" "2" Enter is page 12, top line 264.
            auto waits = runRecorded(pc, "312\r\x1B");
            ASSERT_EQ(waits.size(), 5u);
            const KeyWait& typing = waits[3];  // waiting for Enter
            // The digits land on the prompt's blanks from column 50 on.
            std::string prompt = console ? "  Page: 12" : "          ";
            EXPECT_EQ(typing.statusRow.substr(42, 37), prompt + std::string(27, ' '));
            EXPECT_EQ(typing.statusAttributes, attribute == 0x1F ? "71" : "70") << "the prompt keeps the cells' attribute";
            EXPECT_EQ(typing.cursorShape, 0x0607) << "cursor visible while typing";
            EXPECT_EQ(typing.cursorRow, 24);
            EXPECT_EQ(typing.cursorColumn, console ? 52 : 50);
            EXPECT_EQ(pc.capturedStdout.bytes, console ? "" : messages::PAGE_PROMPT + "12");

            const KeyWait& after = waits[4];  // the entry is over
            EXPECT_EQ(after.statusRow.substr(42, 37), std::string(37, ' '));
            EXPECT_EQ(after.cursorShape, 0x2000);
            EXPECT_EQ(after.pageRows[0], pageRow("Line 265"));
        }
    }
}

// Ctrl-C at the prompt is DOS's: the process ends at once, the page and the prompt stay
// on screen and the cursor stays visible.
TEST(PageEntry, CtrlCAtThePromptEndsTheRunAsDosWould) {
    model::ScriptedPc pc;
    pc.stdoutIsConsole = true;
    loadDocument(pc, makeImage(numberedLines(203), 0x1F));
    runOnModelPc(pc, std::string("\0\x51", 2) + "05\x03");
    EXPECT_EQ(pc.ending, model::Ending::CtrlBreak);
    EXPECT_EQ(rowText(pc, 0), pageRow("Line 25"));
    EXPECT_EQ(rowText(pc, 24).substr(44, 9), "Page: 5  ");
    EXPECT_EQ(pc.cursorShape, 0x0607);
    EXPECT_EQ(pc.border, 1) << "no reset ran";
}
