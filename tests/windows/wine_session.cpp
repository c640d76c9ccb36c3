// Making Windows documents, running them under Wine, and reading the pane against the model.
#include "tests/windows/wine_session.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "format/cp437.h"
#include "format/utf8.h"
#include "platform/pc/keyboard/keys.h"
#include "support/document_builder.h"
#include "support/escaped_bytes.h"

namespace wine_tests {

using terminal_tests::PaneCell;
using terminal_tests::PaneGrid;
using terminal_tests::ProcessResult;
using terminal_tests::TempDir;

namespace {

// Wraps the text in single quotes, where the shell expands nothing. A quote inside cannot be
// escaped there, so it closes the string, adds an escaped quote and opens the string again: it's
// becomes 'it'\''s'. Empty text gives '', which still counts as an argument.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

using format::utf8;

// The keys that make DOS bytes, as tmux sends them. Wine's console reads the terminal's
// escape sequences; it knows Home and End as ESC O H and ESC [ F but not as the ESC [ 1 ~
// and ESC [ 4 ~ that tmux sends for them.
struct KeyName {
    pc::DosKey key;
    // The arguments for one tmux send-keys call, in order: a key name, or -H followed by the bytes
    // in hexadecimal.
    std::vector<std::string> names;
};

const std::vector<KeyName>& keyNames() {
    static const std::vector<KeyName> names = {
        {pc::PGDN, {"NPage"}},
        {pc::PGUP, {"PPage"}},
        {pc::UP, {"Up"}},
        {pc::DOWN, {"Down"}},
        {pc::press(pc::Key::Left), {"Left"}},
        {pc::HOME, {"-H", "1b", "4f", "48"}},
        {pc::END, {"-H", "1b", "5b", "46"}},
        {pc::press(pc::Key::F1), {"F1"}},
        {pc::press(pc::Key::B, pc::ALT), {"M-b"}},
        {pc::ENTER, {"Enter"}},
        {pc::ESC, {"Escape"}},
        {pc::press(pc::Key::C, pc::CTRL), {"C-c"}},
    };
    return names;
}

// The table is searched first, so keys with their own tmux name win. A single printable ASCII byte
// goes with -l, which makes tmux type it literally and not look it up as a key name. Anything else
// throws, so a test cannot silently lose a key.
std::vector<std::string> namesOf(std::string_view key) {
    for (const KeyName& name : keyNames())
        if (name.key.text() == key) return name.names;
    unsigned char byte = static_cast<unsigned char>(key[0]);
    if (key.size() == 1 && byte >= 0x20 && byte < 0x7F) return {"-l", std::string(key)};
    throw std::invalid_argument("no key for the bytes \"" + testing_support::escapedBytes(key) + "\"");
}

std::string describe(const PaneCell& cell) {
    return "\"" + cell.text + "\" in " + std::to_string(cell.foreground) + " on " + std::to_string(cell.background);
}

}  // namespace

const std::string& wine() {
    static const std::string path = PAGEPAK_WINE;
    return path;
}

// Each setting is NAME=value. runWine passes them as the process's environment, while wineCommand
// writes them unquoted in front of a shell command, so the values used there must hold no blanks
// or shell characters.
std::vector<std::string> wineEnvironment(const std::string& prefix) {
    return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "LANG=C.UTF-8"};
}

// A zero byte starts a two-byte key, and other bytes stand alone: 61h 00h 48h 62h splits into 61h,
// 00h 48h and 62h. A zero at the very end has no second byte and is kept as a key of one. The loop
// advances by the size of the piece just added.
std::vector<std::string> splitDosKeys(std::string_view keys) {
    std::vector<std::string> split;
    for (size_t i = 0; i < keys.size(); i += split.back().size())
        split.emplace_back(keys.substr(i, keys[i] == 0 && i + 1 < keys.size() ? 2 : 1));
    return split;
}

std::vector<std::string> numberedLines(unsigned count) { return testing_support::numberedLines(count); }

// The lines are written as they are, with CR LF after each, and the builder reads them as code
// page 437, so they must hold bytes of that page. The options come before the input file on the
// command line. A failed build throws, so no test runs on a document that was not made.
Document makeDocument(const TempDir& dir, const std::string& name, const std::vector<std::string>& lines,
                      const std::vector<std::string>& options) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    dir.write(name + ".txt", text);
    Document document{dir.file(name + ".exe"), lines};
    std::vector<std::string> arguments = {PAGEPAK_BUILDER, "--target", "windows", "--encoding", "cp437",
                                          "-o", document.path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(dir.file(name + ".txt"));
    ProcessResult built = terminal_tests::runProcess(arguments);
    if (built.status != 0) throw std::runtime_error("pagepak --target windows failed on " + name);
    return document;
}

// exec replaces the shell with Wine, so the status returned is Wine's own. With an empty
// errorsPath, standard error is discarded.
ProcessResult runWine(const std::vector<std::string>& arguments, const std::string& input, const std::string& directory,
                      const std::string& errorsPath, const std::string& prefix) {
    // Through sh, for the redirection of standard error.
    std::string command = "exec " + shellQuoted(wine());
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    command += " 2>" + (errorsPath.empty() ? std::string("/dev/null") : shellQuoted(errorsPath));
    return terminal_tests::runProcess({"sh", "-c", command}, input, wineEnvironment(prefix), /*setsid=*/true, directory);
}

namespace {

// The arguments are appended unquoted, so the shell splits them and the caller must quote what
// needs it.
std::string wineCommand(const std::string& executable, const std::string& arguments) {
    std::string command;
    for (const std::string& setting : wineEnvironment()) command += setting + " ";
    return command + shellQuoted(wine()) + " " + shellQuoted(executable) + " " + arguments;
}

}  // namespace

// As a shell command, the trap makes Ctrl+C run echo and leaves the shell alive. A signal trapped
// with a command, unlike an ignored one, returns to its default in the programs the shell starts.
PaneRun::PaneRun(const std::string& executable, const std::string& arguments, unsigned width, unsigned height)
    : PaneShell(wineCommand(executable, arguments), width, height, "xterm-256color", "trap 'echo' INT\n") {}

void PaneRun::keys(const std::vector<std::string>& names) { tmux->keys(names); }

void PaneRun::typeDosKeys(std::string_view keys) {
    std::vector<std::string> split = splitDosKeys(keys);
    for (size_t i = 0; i < split.size(); ++i) {
        // A terminal program may read Esc and the bytes close behind it as one escape sequence.
        // Esc is therefore accepted only as the last key; the keys before a refused one have
        // already been sent.
        if (split[i] == pc::ESC.text() && i + 1 < split.size())
            throw std::invalid_argument("an Esc before further keys: type up to it and wait for what it does");
        tmux->keys(namesOf(split[i]));
    }
}

// Runs the same lines and keys on the scripted PC up to its next wait for a key, then copies the
// screen and cursor out, since the PC is gone on return.
ModelScreen modelScreen(const std::vector<std::string>& lines, std::string_view keys) {
    model::ScriptedPc pc;
    pc.stdoutIsConsole = true;  // the page prompt is written on the screen
    testing_support::loadDocument(pc, testing_support::makeImage(lines));
    testing_support::runUntilNextKey(pc, std::string(keys));
    ModelScreen screen;
    const uint16_t* memory = pc.activeMemory();
    screen.cells.assign(memory, memory + model::ROWS * model::COLUMNS);
    screen.cursorVisible = !(pc.cursorShape & 0x2000);
    screen.cursorRow = pc.cursorRow;
    screen.cursorColumn = pc.cursorColumn;
    return screen;
}

// The PC's colour has blue in bit 0 and red in bit 2, ANSI the reverse, so the table swaps them;
// bit 3, brightness, is carried over. Light red, 12, gives 1 + 8 = 9.
int terminalColour(unsigned pcColour) {
    static const int ANSI_ORDER[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ANSI_ORDER[pcColour & 7] + (pcColour & 8);
}

// Returns the first difference in reading order, or an empty string when all the cells compared
// match. The model's rows are 80 cells apart whatever the width compared, so columns must not
// exceed 80.
std::string paneDifference(const PaneGrid& pane, const ModelScreen& screen, unsigned rows, unsigned columns) {
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned column = 0; column < columns; ++column) {
            uint16_t cell = screen.cells[row * 80 + column];
            PaneCell expected;
            expected.text = utf8(cp437::toUnicode(static_cast<uint8_t>(cell)));
            // The character is the cell's low byte and the attribute its high byte: 1F41h is an A
            // with foreground 15 and background 1, expected as terminal colours 15 and 4.
            uint8_t attribute = static_cast<uint8_t>(cell >> 8);
            // Wine's console writes light grey (7) as the terminal's default foreground,
            // and attribute 07h as its default colours altogether.
            expected.foreground = (attribute & 0x0F) == 7 ? -1 : terminalColour(attribute & 0x0F);
            // All four high bits count as the background, so bit 7 means a bright colour here and
            // not blinking. Attribute 17h expects the default foreground on colour 4.
            expected.background = attribute == 0x07 ? -1 : terminalColour(attribute >> 4);
            // tmux leaves blanks at the end of a row out of a capture; the colours in force
            // after the row's last character are theirs.
            PaneCell shown = column < pane.columns(row) ? pane.at(row, column) : pane.trailing(row);
            // Only the colours come from the trailing cell; the text is set to a blank, so a
            // missing character in the model's row still shows as a difference.
            if (column >= pane.columns(row)) shown.text = " ";
            if (shown.text != expected.text || shown.foreground != expected.foreground ||
                shown.background != expected.background || shown.reverse)
                return "row " + std::to_string(row) + ", column " + std::to_string(column) + ": " + describe(shown) +
                       ", expected " + describe(expected);
        }
    }
    return "";
}

}  // namespace wine_tests
