// Signals while the terminal is ours: handlers that only note the signal and wake the
// key wait, and the step that ends the process as that signal would have.
//
// HUP, INT, QUIT and TERM end the program: the key wait (or the wait on the print
// spooler) restores the terminal and then lets the signal take its default action. WINCH redraws; TSTP suspends with the
// terminal restored, CONT takes it back. While the terminal is untouched (no raw mode,
// no screen) an ending signal acts at once. Faults (SEGV, BUS, FPE, ILL, ABRT) cannot
// come back to the loop, so their handler writes the prepared restore bytes and resets
// the terminal mode itself, both async-signal-safe, before the default action.
#pragma once

#include <stddef.h>
#include <termios.h>

namespace terminal::signals {

void install();
void uninstall();

// While set, an ending signal is noted and wakes the loop instead of acting at once: the
// terminal is to be restored, or the print spooler ended, first.
void setEndingDeferred(bool deferred);

// What a fault handler does to give the terminal back: these bytes to fd, then the mode.
void setFaultRestore(int fd, const char* bytes, size_t count, const termios* mode);

// A descriptor that becomes readable when a handled signal arrives.
int wakeFd();
void drainWake();

// The first ending signal received and not yet taken (0: none); endingPending() looks
// without taking it.
int takeEnding();
bool endingPending();
bool takeWindowChange();
bool takeSuspend();
bool takeResume();

// Waits until fd can take output (true; also when it has failed, for the write to say
// so) or timeoutMs pass (false; -1: no limit). With endingStops, an ending signal noted
// ends the wait too (false), one noted before the call included: the ending signals are
// held back from the look at the note until the wait has begun.
bool waitToWrite(int fd, int timeoutMs, bool endingStops);

// Ends the process with the default action of sig.
[[noreturn]] void endBy(int sig);

// Suspends the process as TSTP would; returns when it is continued.
void stopProcess();

}  // namespace terminal::signals
