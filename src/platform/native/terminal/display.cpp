// The display: the terminal taken over and given back, its size, and the writes that
// take each update to it.
#include "platform/native/terminal/display.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/native/terminal/capabilities.h"
#include "platform/native/terminal/glyphs.h"
#include "platform/native/terminal/signals.h"

namespace terminal {

namespace {

constexpr uint16_t CURSOR_OFF_BIT = 0x2000;  // bit 5 of the start line: no cursor shown
constexpr long RESTORE_WAIT_MS = 1000;    // how long the terminal's restore waits once an ending is noted

static_assert(FrameDifference::ROWS == pc::ROWS && FrameDifference::COLUMNS == pc::COLUMNS);

long nowMs() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// The terminal opened again, as a description of the display's own that does not block:
// its writes can then wait where signals are seen, and the description that the shell
// shares keeps its flags. -1 where the terminal cannot be opened again.
int openOwnDescription(int fd) {
    constexpr int FLAGS = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    char name[256];
    std::snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
    int own = ::open(name, FLAGS);
    if (own < 0 && ::ttyname_r(fd, name, sizeof name) == 0) own = ::open(name, FLAGS);
    struct stat shared {}, opened {};
    if (own >= 0 && (::fstat(fd, &shared) != 0 || ::fstat(own, &opened) != 0 || !S_ISCHR(opened.st_mode) ||
                     opened.st_rdev != shared.st_rdev)) {
        ::close(own);
        own = -1;
    }
    return own;
}

}  // namespace

Display::Drawing::Drawing(int outFd, ColourDepth probed)
    : caps(describedCapabilities(outFd, text)),
      // Colours need their strings and the reset (probe() may have read another terminal).
      depth(caps.setaf && caps.setab && caps.sgr0 ? probed : ColourDepth::None),
      frame(caps, depth, glyphs) {
    chooseGlyphs(glyphs, utf8Locale(), caps.smacs && caps.rmacs ? caps.acs : nullptr);
}

Display::~Display() { stop(); }

bool Display::probe(int outFd) {
    if (!loadDescription(outFd)) return false;
    bool addressable = describedCursorAddressing();
    depth_ = describedDepth();
    // Kept for start(), which would otherwise read and parse the description again.
    probedFd_ = addressable ? outFd : -1;
    return addressable;
}

bool Display::start(int outFd) {
    if (started_) return true;
    if (outFd != probedFd_ && !loadDescription(outFd)) return false;
    if (!describedCursorAddressing()) return false;
    fd_ = outFd;
    if (writer_ < 0) {
        writer_ = openOwnDescription(outFd);
        ownWriter_ = writer_ >= 0;
        // Else the shared description: its writes block, and only a signal that comes
        // while one waits cuts the frame short.
        if (!ownWriter_) writer_ = outFd;
    }
    drawing_.emplace(outFd, depth_);
    depth_ = drawing_->depth;
    const Capabilities& caps = drawing_->caps;
    alternateScreen_ = caps.smcup && caps.rmcup;
    restoreSize_ = 0;
    for (const char* part : {caps.sgr0, caps.cnorm, caps.rmcup}) {
        size_t size = part ? std::strlen(part) : 0;
        if (size && restoreSize_ + size < sizeof restore_) {
            std::memcpy(restore_ + restoreSize_, part, size);
            restoreSize_ += size;
        }
    }
    readSize(outFd);
    started_ = true;
    output_.restart();
    return true;
}

void Display::readSize(int outFd) {
    winsize size{};
    if (::ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        height_ = size.ws_row;
        width_ = size.ws_col;
    } else {
        height_ = describedLines() ? describedLines() : pc::ROWS;
        width_ = describedColumns() ? describedColumns() : pc::COLUMNS;
    }
    drawing_->frame.setWindow(height_, width_);
}

void Display::show(pc::Machine& pc) {
    if (!started_) return;
    if (output_.dropped()) {
        // A frame was cut short: what the terminal shows is not known.
        output_.restart();
        drawing_->frame.forget();
    }
    Cursor cursor;
    cursor.row = pc.cursorRow;
    cursor.column = pc.cursorColumn;
    cursor.shown = !(pc.cursorShape & CURSOR_OFF_BIT);
    drawing_->frame.update(pc.activeMemory(), cursor, output_);
    output_.flush();
}

void Display::requestRepaint() {
    if (drawing_) drawing_->frame.repaint();
}

void Display::windowChanged(int outFd) {
    if (!started_) return;
    readSize(outFd);
}

void Display::leave() {
    if (output_.dropped()) {
        output_.restart();
        drawing_->frame.forget();
    }
    if (!drawing_->frame.entered()) return;
    restoring_ = true;
    drawing_->frame.leave(output_);
    output_.flush();
    restoring_ = false;
}

void Display::suspend() {
    if (started_) leave();
}

void Display::resume() {
    // The terminal may have been used meanwhile: the next show() starts from scratch.
    if (drawing_) drawing_->frame.repaint();
}

void Display::stop() {
    if (!started_) return;
    leave();
    started_ = false;
    if (ownWriter_) ::close(writer_);
    writer_ = -1;
    ownWriter_ = false;
    fd_ = -1;
}

// ---- output ----------------------------------------------------------------------------

bool Display::sendTo(void* display, const char* bytes, size_t count) {
    return static_cast<Display*>(display)->send(bytes, count);
}

// Whatever the terminal does not take at once is waited for where signals are seen. A
// frame stops at an ending signal: the rest of it is dropped (false), as the terminal is
// given back next. What gives it back goes on waiting until an ending comes, and then for
// at most RESTORE_WAIT_MS: a terminal that reads nothing cannot hold the program's end.
bool Display::send(const char* bytes, size_t count) {
    if (writer_ < 0) return true;
    long deadline = -1;
    while (count > 0) {
        ssize_t n = ::write(writer_, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= static_cast<size_t>(n);
            if (count == 0) return true;
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return true;  // the terminal is gone (or refuses): nothing more reaches it
        }
        // Less than all was taken: the terminal is full, or a signal came.
        if (signals::endingPending()) {
            if (!restoring_) return false;
            if (deadline < 0) deadline = nowMs() + RESTORE_WAIT_MS;
        }
        int wait = -1;
        if (deadline >= 0) {
            long left = deadline - nowMs();
            if (left <= 0) return true;
            wait = static_cast<int>(left);
        }
        signals::waitToWrite(writer_, wait, /*endingStops=*/deadline < 0);
    }
    return true;
}

}  // namespace terminal
