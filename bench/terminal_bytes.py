#!/usr/bin/env python3
"""Bytes and time the viewer sends to an 80 x 25 terminal, side by side with less.

Runs an executable written by pagepak and `less` on the same text, each in its own
pseudo-terminal of 80 x 25 with TERM=xterm-256color, and prints for both: the bytes
written until the first page is complete, the bytes written for each of 20 PgDn, and the
time from start to the first complete page, with the ratio viewer / less. The goal is a
ratio of at most 1 on every figure.

A page counts as complete when the program has gone quiet (it waits for a key): the
figures are the bytes before the quiet, and the time is that of the last byte.

usage: terminal_bytes.py [VIEWER_EXECUTABLE [TEXT_FILE_CP437]]
"""

import os
import pty
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import fcntl
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEFAULT_VIEWER = os.path.join(ROOT, "build", "tests", "terminal", "manual203")
DEFAULT_TEXT = os.path.join(ROOT, "tests", "fixtures", "manual203.txt")

QUIET = 0.15  # seconds without output that end a burst
PGDN = b"\x1b[6~"  # what an xterm sends for PgDn
PAGES = 20
TIMING_RUNS = 21


class Terminal:
    """A program on the slave side of a fresh 80 x 25 pseudo-terminal."""

    def __init__(self, argv):
        self.start = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            env = {
                "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                "HOME": os.environ.get("HOME", "/"),
                "TERM": "xterm-256color",
                "LANG": "C.UTF-8",
                "LESSHISTFILE": "-",
            }
            os.execvpe(argv[0], argv, env)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def burst(self):
        """Reads until the program is quiet; gives (bytes, time of the last byte)."""
        count, last = 0, None
        while True:
            ready, _, _ = select.select([self.fd], [], [], QUIET)
            if not ready:
                return count, last
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return count, last
            if not data:
                return count, last
            count += len(data)
            last = time.monotonic()

    def send(self, data):
        os.write(self.fd, data)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        # Drain so the program is not held up writing its restore sequence.
        self.burst()
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def measure(argv):
    """First page bytes, bytes of each PgDn, and the time to the first page (ms)."""
    term = Terminal(argv)
    first, last = term.burst()
    ms = (last - term.start) * 1000 if last else float("nan")
    pages = []
    for _ in range(PAGES):
        term.send(PGDN)
        pages.append(term.burst()[0])
    term.close()
    return first, pages, ms


def first_page_ms(argv):
    term = Terminal(argv)
    _, last = term.burst()
    term.close()
    return (last - term.start) * 1000 if last else float("nan")


def ratio(ours, theirs):
    if theirs == 0:
        return "   -  " if ours == 0 else "  inf "
    return f"{ours / theirs:6.2f}"


def main():
    viewer = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_VIEWER)
    text = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_TEXT
    if not os.access(viewer, os.X_OK):
        sys.exit(f"terminal_bytes: no viewer executable at {viewer} (build first, or name one)")
    # less gets the same text as the viewer shows it: the code page 437 bytes as UTF-8.
    with open(text, "rb") as source:
        lines = source.read().decode("cp437").replace("\r\n", "\n")
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as copy:
        copy.write(lines)
        less_text = copy.name
    try:
        programs = {"viewer": [viewer], "less": ["less", less_text]}
        results = {name: measure(argv) for name, argv in programs.items()}
        # Turn about, so that a change in the machine's load falls on both alike.
        timings = {name: [] for name in programs}
        for _ in range(TIMING_RUNS):
            for name, argv in programs.items():
                timings[name].append(first_page_ms(argv))
    finally:
        os.unlink(less_text)

    v_first, v_pages, _ = results["viewer"]
    l_first, l_pages, _ = results["less"]
    v_ms = statistics.median(timings["viewer"])
    l_ms = statistics.median(timings["less"])

    print(f"pseudo-terminal 80x25, TERM=xterm-256color, {os.path.basename(text)}")
    print(f"{'figure':<28}{'viewer':>10}{'less':>10}{'ratio':>8}")
    print(f"{'bytes to first page':<28}{v_first:>10}{l_first:>10}{ratio(v_first, l_first):>8}")
    for i, (ours, theirs) in enumerate(zip(v_pages, l_pages), 1):
        print(f"{'bytes for PgDn ' + str(i):<28}{ours:>10}{theirs:>10}{ratio(ours, theirs):>8}")
    v_total, l_total = sum(v_pages), sum(l_pages)
    print(f"{'bytes for 20 PgDn in all':<28}{v_total:>10}{l_total:>10}{ratio(v_total, l_total):>8}")
    print(f"{'ms to first page (median ' + str(TIMING_RUNS) + ')':<28}{v_ms:>10.1f}{l_ms:>10.1f}{v_ms / l_ms:>8.2f}")
    over = [i for i, (ours, theirs) in enumerate(zip(v_pages, l_pages), 1) if ours > theirs]
    goal = v_first <= l_first and not over and v_ms <= l_ms
    print("goal (at most what less writes and takes, on every figure):", "met" if goal else "NOT met")


if __name__ == "__main__":
    main()
