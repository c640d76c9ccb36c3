// Making Windows documents, running them under Wine, and reading the pane against the model.
#include "tests/windows/wine_session.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "format/cp437.h"
#include "format/utf8.h"
#include "support/document_builder.h"
#include "support/escaped_bytes.h"

namespace wine_tests {

using terminal_tests::PaneCell;
using terminal_tests::PaneGrid;
using terminal_tests::ProcessResult;
using terminal_tests::TempDir;

namespace {

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

using format::utf8;

// The keys that make DOS bytes, as tmux sends them. Wine's console reads the terminal's
// escape sequences; it knows Home and End as ESC O H and ESC [ F but not as the ESC [ 1 ~
// and ESC [ 4 ~ that tmux sends for them.
std::vector<std::vector<std::string>> keyNames(std::string_view keys) {
    std::vector<std::vector<std::string>> names;
    for (size_t i = 0; i < keys.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(keys[i]);
        if (byte == 0 && i + 1 < keys.size()) {
            switch (static_cast<unsigned char>(keys[++i])) {
            case 0x51: names.push_back({"NPage"}); break;
            case 0x49: names.push_back({"PPage"}); break;
            case 0x48: names.push_back({"Up"}); break;
            case 0x50: names.push_back({"Down"}); break;
            case 0x4B: names.push_back({"Left"}); break;
            case 0x47: names.push_back({"-H", "1b", "4f", "48"}); break;
            case 0x4F: names.push_back({"-H", "1b", "5b", "46"}); break;
            case 0x3B: names.push_back({"F1"}); break;
            case 0x30: names.push_back({"M-b"}); break;  // Alt+B
            default: throw std::invalid_argument("no key for scan code " + std::to_string(keys[i]));
            }
        } else if (byte == '\r') {
            names.push_back({"Enter"});
        } else if (byte == 0x1B) {
            names.push_back({"Escape"});
        } else if (byte == 0x03) {
            names.push_back({"C-c"});
        } else if (byte >= 0x20 && byte < 0x7F) {
            names.push_back({"-l", std::string(1, static_cast<char>(byte))});
        } else {
            throw std::invalid_argument("no key for byte " + std::to_string(byte));
        }
    }
    return names;
}

std::string describe(const PaneCell& cell) {
    return "\"" + cell.text + "\" in " + std::to_string(cell.foreground) + " on " + std::to_string(cell.background);
}

}  // namespace

const std::string& wine() {
    static const std::string path = PAGEPAK_WINE;
    return path;
}

std::vector<std::string> wineEnvironment(const std::string& prefix) {
    return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "LANG=C.UTF-8"};
}

std::vector<std::string> numberedLines(unsigned count) { return testing_support::numberedLines(count); }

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

ProcessResult runWine(const std::vector<std::string>& arguments, const std::string& input, const std::string& directory,
                      const std::string& errorsPath, const std::string& prefix) {
    // Through sh, for the redirection of standard error.
    std::string command = "exec " + shellQuoted(wine());
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    command += " 2>" + (errorsPath.empty() ? std::string("/dev/null") : shellQuoted(errorsPath));
    return terminal_tests::runProcess({"sh", "-c", command}, input, wineEnvironment(prefix), /*setsid=*/true, directory);
}

PaneRun::PaneRun(const std::string& executable, const std::string& arguments, unsigned width, unsigned height) {
    std::string environment;
    for (const std::string& setting : wineEnvironment()) environment += setting + " ";
    std::string script = "trap 'echo' INT\n"
                         "echo 'before the viewer'\n"
                         "stty -a > stty.before\n" +
                         environment + shellQuoted(wine()) + " " + shellQuoted(executable) + " " + arguments +
                         "\n"
                         "status=$?\n"
                         "stty -a > stty.after\n"
                         "echo $status > status\n"
                         "echo 'after the viewer'\n"
                         "exec sleep 600\n";
    dir.write("run.sh", script);
    tmux = std::make_unique<terminal_tests::Tmux>(width, height, "xterm-256color", dir.path(), dir.file("run.sh"));
}

void PaneRun::keys(const std::vector<std::string>& names) { tmux->keys(names); }

void PaneRun::typeDosKeys(std::string_view keys) {
    for (const std::vector<std::string>& key : keyNames(keys)) {
        tmux->keys(key);
        // Apart, so that Wine's console never reads an Esc and the next key as one sequence.
        std::this_thread::sleep_for(std::chrono::milliseconds(key[0] == "Escape" ? 80 : 30));
    }
}

int PaneRun::waitForStatus() {
    for (int i = 0; i < 750; ++i) {
        std::string status = dir.read("status");
        if (!status.empty()) return std::stoi(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

ModelScreen modelScreen(const std::vector<std::string>& lines, std::string_view keys) {
    model::ModelPc pc;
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

int terminalColour(unsigned pcColour) {
    static const int ANSI_ORDER[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ANSI_ORDER[pcColour & 7] + (pcColour & 8);
}

std::string paneDifference(const PaneGrid& pane, const ModelScreen& screen, unsigned rows, unsigned columns) {
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned column = 0; column < columns; ++column) {
            uint16_t cell = screen.cells[row * 80 + column];
            PaneCell expected;
            expected.text = utf8(cp437::toUnicode(static_cast<uint8_t>(cell)));
            uint8_t attribute = static_cast<uint8_t>(cell >> 8);
            // Wine's console writes light grey (7) as the terminal's default foreground,
            // and attribute 07h as its default colours altogether.
            expected.foreground = (attribute & 0x0F) == 7 ? -1 : terminalColour(attribute & 0x0F);
            expected.background = attribute == 0x07 ? -1 : terminalColour(attribute >> 4);
            // tmux leaves blanks at the end of a row out of a capture; the colours in force
            // after the row's last character are theirs.
            PaneCell shown = column < pane.columns(row) ? pane.at(row, column) : pane.trailing(row);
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
