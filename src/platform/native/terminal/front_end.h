// The terminal front end of the model PC: decides how the run meets the terminal and
// puts the display, the keys and the signal handling on the model.
//
// Standard output a terminal: the screen is shown there, and once the viewer has taken
// the screen over, handle 1 writes like the DOS console (at the BIOS cursor). Standard
// output redirected: the screen and the keys use the controlling terminal, and handle 1
// keeps going to standard output. No terminal at all: only the keys. Keys come from
// standard input: decoded when it is a terminal, as DOS's raw bytes when it is redirected.
// Keys from a terminal that cannot show the screen (TERM unknown, dumb or unset) end the
// run with status 1 as soon as the viewer would draw.
// UTF-8 or not is read from the locale's name in the environment (glyphs.h).
#pragma once

#include <optional>

#include "platform/native/model_pc.h"
#include "platform/native/terminal/byte_input.h"
#include "platform/native/terminal/display.h"
#include "platform/native/terminal/terminal_keys.h"
#include "platform/native/terminal/tty_mode.h"

namespace terminal {

class FrontEnd : public KeyWait, private model::ModelPc::ScreenTakeover {
public:
    // Call after the host has connected its devices and before the viewer runs.
    // programName: how messages on standard error name the program.
    FrontEnd(model::ModelPc& pc, const char* programName);
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;
    ~FrontEnd();

    // Gives the terminal back as it was. A signal that ended the run is then let take
    // its default action, so the process ends as killed by it.
    void finish();

    // The screen is shown on a terminal without colours: the program runs it as a
    // monochrome display.
    bool withoutColours() const { return canDisplay_ && display_.depth() == ColourDepth::None; }

    void beforeWait(bool keysWaiting) override;
    void repaintRequested() override;

    // What the print spooler's waits need. printingStarts: lp is about to run; from now on
    // an ending signal wakes the descriptor it gives instead of ending the program at once.
    // keysFd: where a Ctrl-C may be typed meanwhile (-1: nowhere). endingRequested: whether
    // such a signal or a Ctrl-C came. endAsSignalled: gives the terminal back and ends the
    // program by that signal (SIGINT for Ctrl-C, as at the page prompt).
    int printingStarts();
    int keysFd() const { return keysFromTerminal_ ? 0 : -1; }
    bool endingRequested();
    [[noreturn]] void endAsSignalled();

private:
    void screenTakenOver() override;
    void takeScreen();
    [[noreturn]] void refuseScreen();
    void enterRaw();
    void restoreTerminal();

    model::ModelPc& pc_;
    const char* programName_;
    int terminalFd_ = -1;  // where the screen is shown
    int openedFd_ = -1;    // /dev/tty, when this front end opened it
    bool keysFromTerminal_ = false, stdoutIsTerminal_ = false, canDisplay_ = false;
    bool finished_ = false, signalsInstalled_ = false, ctrlCTyped_ = false;
    std::optional<TtyMode> mode_;
    Display display_;
    std::optional<ByteInput> input_;
    std::optional<TerminalKeys> keys_;
};

}  // namespace terminal
