// Choosing the descriptors, attaching to the model, and giving everything back.
#include "platform/native/terminal/front_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "format/cp437.h"
#include "platform/native/terminal/capabilities.h"
#include "platform/native/terminal/glyphs.h"
#include "platform/native/terminal/signals.h"

namespace terminal {

namespace {

constexpr int CTRL_C = 0x03;

int toCp437(uint32_t codePoint) {
    auto byte = cp437::fromUnicodeByScan(static_cast<char32_t>(codePoint));
    return byte ? *byte : -1;
}

// described: whether the terminal's description is loaded, whose key strings the decoder
// then knows too.
DecoderOptions decoderOptions(bool described) {
    DecoderOptions options;
    options.utf8 = utf8Locale();
    if (described) options.entryKeys = describedKeys();
    options.toCp437 = toCp437;
    // ESCDELAY, in milliseconds, as curses programs read it: the wait after a bare Esc.
    if (const char* delay = std::getenv("ESCDELAY")) {
        int value = escapeDelayFrom(delay);
        if (value >= 0) options.escapeTimeoutMs = value;
    }
    return options;
}

}  // namespace

FrontEnd::FrontEnd(model::ModelPc& pc, const char* programName) : pc_(pc), programName_(programName) {
    bool stdinIsTerminal = ::isatty(0);
    stdoutIsTerminal_ = ::isatty(1);
    if (stdoutIsTerminal_) {
        terminalFd_ = 1;
    } else {
        openedFd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (openedFd_ >= 0 && ::isatty(openedFd_)) terminalFd_ = openedFd_;
        else if (stdinIsTerminal) terminalFd_ = 0;
    }
    if (terminalFd_ >= 0) canDisplay_ = display_.probe(terminalFd_);
    if (terminalFd_ < 0 || (!stdinIsTerminal && !canDisplay_)) {
        // No terminal to look after: redirected keys as DOS reads them, and nothing else.
        input_.emplace(0, -1);
        keys_.emplace(*input_, nullptr, false, decoderOptions(false));
        pc_.keys = &*keys_;
        return;
    }

    mode_.emplace(stdinIsTerminal ? 0 : terminalFd_);
    keysFromTerminal_ = stdinIsTerminal;
    signals::install();
    signalsInstalled_ = true;
    input_.emplace(0, signals::wakeFd());
    keys_.emplace(*input_, this, keysFromTerminal_, decoderOptions(canDisplay_));
    pc_.keys = &*keys_;
    pc_.onScreenTakeover = this;
}

FrontEnd::~FrontEnd() {
    if (!finished_) restoreTerminal();
    if (openedFd_ >= 0) ::close(openedFd_);
}

void FrontEnd::enterRaw() {
    if (!mode_ || mode_->isRaw()) return;
    signals::setEndingDeferred(true);
    mode_->enterRaw();
    signals::setFaultRestore(terminalFd_, display_.restoreBytes(), display_.restoreSize(),
                             mode_->original());
}

void FrontEnd::screenTakenOver() {
    if (canDisplay_) takeScreen();
    else refuseScreen();
}

// The first write to text memory: from here the terminal shows the model's screen.
void FrontEnd::takeScreen() {
    enterRaw();
    if (!display_.start(terminalFd_)) {
        canDisplay_ = false;
        return;
    }
    // A fault from now on must also leave the alternate screen and show the cursor.
    signals::setFaultRestore(terminalFd_, display_.restoreBytes(), display_.restoreSize(),
                             mode_->original());
    // The DOS console: handle 1 writes at the BIOS cursor, but only when it is the
    // terminal the screen is on; redirected output keeps going to its file.
    if (stdoutIsTerminal_) pc_.stdoutIsConsole = true;
}

// The viewer is about to show its page on a terminal that cannot be driven, with the
// keys coming from that terminal: the person there would see nothing, so the run ends.
// The paths that never draw (/f, /h, the usage message) do not get here.
void FrontEnd::refuseScreen() {
    const char* term = std::getenv("TERM");
    const char* why = nullptr;
    if (const char* damaged = damagedDescription(&why))
        std::fprintf(stderr, "%s: the description of the terminal (TERM=%s) in %s is damaged: %s\n", programName_,
                     term ? term : "", damaged, why);
    else
        std::fprintf(stderr, "%s: the terminal (TERM=%s) cannot show the viewer's screen\n", programName_, term ? term : "");
    pc_.endProcess(model::Ending::Exited, 1);
}

void FrontEnd::beforeWait(bool keysWaiting) {
    // Keys one at a time, also before the screen is taken over (the printer question).
    if (keysFromTerminal_) enterRaw();
    signals::drainWake();
    if (signals::endingPending()) {
        // Given back while the ending is still noted: a terminal that takes no output
        // then keeps the program waiting only briefly.
        restoreTerminal();
        signals::endBy(signals::takeEnding());
    }
    if (signals::takeSuspend()) {
        display_.suspend();
        if (mode_) mode_->restore();
        signals::stopProcess();
        signals::takeResume();
        if (mode_ && keysFromTerminal_) mode_->enterRaw();
        display_.resume();
    }
    if (signals::takeResume()) {
        // Continued after a stop we did not see coming (SIGSTOP): the shell may have
        // changed the mode and the screen meanwhile.
        if (mode_ && keysFromTerminal_) mode_->enterRaw();
        display_.resume();
    }
    if (signals::takeWindowChange()) display_.windowChanged(terminalFd_);
    // Keys typed ahead are read first: the screen is brought up to date once they are
    // all done, not once for each.
    if (!keysWaiting) display_.show(pc_);
}

void FrontEnd::repaintRequested() { display_.requestRepaint(); }

int FrontEnd::printingStarts() {
    if (!signalsInstalled_) {
        signals::install();
        signalsInstalled_ = true;
    }
    signals::setEndingDeferred(true);
    return signals::wakeFd();
}

// Keys typed while lp has the printout are not for the program, which ends when lp is done:
// only a Ctrl-C among them counts, and ends the printing as it ends the page prompt.
bool FrontEnd::endingRequested() {
    signals::drainWake();
    while (keysFromTerminal_ && !ctrlCTyped_ && input_->pending())
        if (input_->read(0) == CTRL_C) ctrlCTyped_ = true;
    return ctrlCTyped_ || signals::endingPending();
}

void FrontEnd::endAsSignalled() {
    restoreTerminal();
    int sig = signals::takeEnding();
    signals::endBy(sig ? sig : SIGINT);
}

void FrontEnd::restoreTerminal() {
    display_.stop();
    if (mode_) mode_->restore();
    signals::setEndingDeferred(false);
}

void FrontEnd::finish() {
    if (finished_) return;
    finished_ = true;
    // After Esc the model's screen has been reset. A terminal with an alternate screen
    // now gets back what it showed before; one without keeps what is shown last, so it
    // is shown the reset screen, as DOS leaves it.
    if (pc_.ending == model::Ending::Exited && display_.started() && !display_.hasAlternateScreen())
        display_.show(pc_);
    restoreTerminal();
    int pending = signals::takeEnding();
    if (signalsInstalled_) signals::uninstall();
    if (pending) signals::endBy(pending);
}

}  // namespace terminal
