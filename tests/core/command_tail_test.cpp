// The command tail: which bytes start the viewer, which switch runs, and the usage path.
#include <gtest/gtest.h>

#include <filesystem>

#include "cases/messages.h"
#include "core/screen/screen.h"
#include "support/document_builder.h"
#include "support/test_disk.h"

using namespace testing_support;

namespace {

using messages::USAGE;

// Starts the viewer on a model PC with a given command tail and tells from the traces it leaves
// which path it took. The retrace flag, the exported file, the text on standard output and the
// state of the screen together separate the five outcomes. Two smaller tests check how the usage
// text is written and how the model itself lays out a tail in the program's prefix.
enum class Outcome { Viewer, SnowSafeViewer, Export, PrinterQuestion, Usage };

struct TailCase {
    const char* tail;  // the bytes after the program name, as COMMAND.COM stores them
    Outcome outcome;
    const char* why;
};

// The cases pin a rule of position: skip the first character, want a slash second and a lower-case
// c, f or h third. So "\t/c" runs the switch, while "/c" loses its slash to the skip and gets the
// usage text.
const TailCase tailCases[] = {
    {"", Outcome::Viewer, "empty"},
    {" ", Outcome::Viewer, "exactly one blank"},
    {" /c", Outcome::SnowSafeViewer, ""},
    {" /cfx /f", Outcome::SnowSafeViewer, "nothing after the letter is read"},
    {" /f other.txt", Outcome::Export, "the typed name is ignored"},
    {" /h", Outcome::PrinterQuestion, ""},
    {" /F", Outcome::Usage, "only lower-case letters are switches"},
    {" /H", Outcome::Usage, ""},
    {" /C", Outcome::Usage, ""},
    {" /p", Outcome::Usage, "listed in the message but not a switch"},
    {"  /c", Outcome::Usage, "the slash is not the second character"},
    {"/c", Outcome::Usage, "the first character is skipped"},
    {" /", Outcome::Usage, "the third character is the closing CR"},
    {"  ", Outcome::Usage, "two blanks"},
    {"\t", Outcome::Usage, "a single tab is not a single blank"},
    {"\t/c", Outcome::SnowSafeViewer, "the first character is not looked at"},
};

}  // namespace

TEST(CommandTail, EveryTailOfTheTable) {
    constexpr uint16_t EARLIER_CELL = 0x4E58;
    for (const auto& c : tailCases) {
        SCOPED_TRACE("tail \"" + std::string(c.tail) + "\" " + c.why);
        // A new disk for each case keeps an OUT.TXT from an earlier export from being found here.
        TestDisk dir;
        model::ScriptedPc pc;
        pc.files = &dir;
        // setArguments would put a blank in front, so tails such as "/c" or a lone tab have to be
        // set raw.
        pc.setRawTail(c.tail);
        std::fill(&pc.textMemory[0][0], &pc.textMemory[0][0] + 2 * model::TEXT_CELLS, EARLIER_CELL);
        loadDocument(pc, makeImage({"only line"}, 0x1F, "OUT.TXT"));
        // The "n" declines the printer question and the Esc closes the viewer, so one script
        // serves all the outcomes.
        runOnModelPc(pc, "n\x1B");

        bool viewer = c.outcome == Outcome::Viewer || c.outcome == Outcome::SnowSafeViewer;
        EXPECT_EQ(display.waitForRetrace, c.outcome == Outcome::SnowSafeViewer);
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/OUT.TXT"), c.outcome == Outcome::Export);
        std::string expectedStdout = c.outcome == Outcome::Usage             ? messages::USAGE_OUTPUT
                                     : c.outcome == Outcome::PrinterQuestion ? messages::PRINTER_READY
                                                                             : "";
        EXPECT_EQ(pc.capturedStdout.bytes, expectedStdout);
        if (viewer) {
            EXPECT_EQ(pc.modeControl, 0x09) << "the viewer ran and reset the screen on Esc";
        } else {
            // The fill above makes this count meaningful: a single changed cell among the 16384
            // lowers it.
            EXPECT_EQ(std::count(&pc.textMemory[0][0], &pc.textMemory[0][0] + 2 * model::TEXT_CELLS, EARLIER_CELL),
                      2 * 8192)
                << "the screen is untouched";
            EXPECT_EQ(pc.border, -1);
            EXPECT_EQ(pc.modeControl, -1);
        }
        EXPECT_EQ(pc.ending, model::Ending::Exited);
        // An unknown switch ends with 0 as well, unlike a failed write.
        EXPECT_EQ(pc.returnCode, 0);
        EXPECT_EQ(pc.cursorShape, 0x0607) << "cursor shape restored";
    }
}

// The usage message and "Unknown Parm." are two separate writes.
TEST(CommandTail, UsageIsTwoWrites) {
    // Keeps each write as its own string, since joined output could not show where one ended.
    class CountingSink : public model::ByteSink {
    public:
        bool write(const uint8_t* bytes, size_t count) override {
            writes.emplace_back(reinterpret_cast<const char*>(bytes), count);
            return true;
        }
        std::vector<std::string> writes;
    } sink;
    model::ScriptedPc pc;
    pc.stdoutSink = &sink;
    pc.setArguments({"/x"});
    loadDocument(pc, makeImage({"x"}));
    runOnModelPc(pc);
    // Stops the test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(sink.writes.size(), 2u);
    EXPECT_EQ(sink.writes[0], USAGE);
    EXPECT_EQ(sink.writes[1], messages::UNKNOWN_PARM);
}

// COMMAND.COM's tail: a count, a blank, the arguments joined by blanks, CR.
TEST(CommandTail, ModelBuildsTheTailAsCommandComDoes) {
    model::ScriptedPc pc;
    pc.setArguments({"/f", "name.txt"});
    // A blank, "/f", a blank and "name.txt" make 1 + 2 + 1 + 8 = 12; the CR follows uncounted,
    // hence the 13 bytes compared next.
    EXPECT_EQ(pc.psp[0x80], 12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pc.psp + 0x81), 13), " /f name.txt\r");
    pc.setArguments({});
    EXPECT_EQ(pc.psp[0x80], 0);
    EXPECT_EQ(pc.psp[0x81], 0x0D);
}
