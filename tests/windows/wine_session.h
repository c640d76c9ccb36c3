// Windows documents made by pagepak --target windows and run under Wine: in a tmux pane
// (the console as a person sees it) or with standard input and output redirected.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/terminal/pane_grid.h"
#include "tests/terminal/pane_shell.h"
#include "tests/terminal/tmux.h"

namespace wine_tests {

// Wine's program (Debian installs it off PATH), or "" when the build found none.
const std::string& wine();

// The build tree's Wine prefixes: one without a printer, one with a default printer whose
// output goes to the file PRINTED.
constexpr const char* PREFIX = PAGEPAK_WINE_PREFIX;
constexpr const char* PRINTER_PREFIX = PAGEPAK_WINE_PREFIX "-printer";
constexpr const char* PRINTED = PAGEPAK_WINE_PRINTED;

// The environment of every Wine run: a prefix of the build tree, no debug output.
std::vector<std::string> wineEnvironment(const std::string& prefix = PREFIX);

// A document executable written by pagepak into a directory of the test's own.
struct Document {
    std::string path;
    std::vector<std::string> lines;  // as the records hold them
};

// pagepak --target windows on these lines (each line ends in CR LF in the input).
Document makeDocument(const terminal_tests::TempDir& dir, const std::string& name, const std::vector<std::string>& lines,
                      const std::vector<std::string>& options = {});

std::vector<std::string> numberedLines(unsigned count);

// Runs a program under Wine with standard input fed and standard output collected;
// standard error goes to the file errorsPath when one is named.
terminal_tests::ProcessResult runWine(const std::vector<std::string>& arguments, const std::string& input = {},
                                      const std::string& directory = {}, const std::string& errorsPath = {},
                                      const std::string& prefix = PREFIX);

// One run in a tmux pane (see PaneShell): the document under Wine between the shell's
// notes. A Ctrl-C reaches the shell too (Wine leaves the terminal's signal keys on), which
// only prints a blank line for it.
class PaneRun : public terminal_tests::PaneShell {
public:
    PaneRun(const std::string& executable, const std::string& arguments = {}, unsigned width = 80, unsigned height = 25);

    // Sends DOS key bytes as the keys that make them (00h 51h is PgDn), one send each. An
    // Esc must be the last: Wine's console reads an Esc and a key sent soon after it as
    // one sequence, so the test types up to the Esc and waits for what it does.
    void typeDosKeys(std::string_view keys);
    // tmux key names.
    void keys(const std::vector<std::string>& names);
};

// The keys of a script one by one, each as the DOS bytes it gives (00h 51h is PgDn).
std::vector<std::string> splitDosKeys(std::string_view keys);

// An 80 x 25 screen as the model PC holds it: characters and attributes, and the cursor.
struct ModelScreen {
    std::vector<uint16_t> cells;  // 2000 cells, row by row
    bool cursorVisible = false;
    unsigned cursorRow = 0, cursorColumn = 0;
};

// The model PC's screen when the viewer, given these lines and keys, asks for the next key.
ModelScreen modelScreen(const std::vector<std::string>& lines, std::string_view keys);

// The first cell where the pane differs from the screen (character, or the terminal
// colours that the attribute makes), or "" when every one of rows x columns agrees.
std::string paneDifference(const terminal_tests::PaneGrid& pane, const ModelScreen& screen, unsigned rows = 25,
                           unsigned columns = 80);

// The terminal colour a PC colour (0 to 15) is shown in.
int terminalColour(unsigned pcColour);

}  // namespace wine_tests
