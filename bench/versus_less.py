#!/usr/bin/env python3
"""The native viewer beside less, in one run: start-up, memory, bytes, keys typed ahead,
the Esc wait and CPU instructions.

Each program runs in its own pseudo-terminal of 80 x 25 with TERM=xterm-256color, on the
same text (less gets it as UTF-8, as the viewer shows it), and every figure is printed for
both with the ratio viewer / less. The goal is a ratio of at most 1 on every figure but the
Esc wait, which is the price of telling a bare Esc from the start of a key's sequence.

- start-up: from the start of the process to the last byte of its first complete page
  (the program has gone quiet: it waits for a key), median of TIMING_RUNS runs taken in
  turn; for documents from 10 lines up to the largest the builder accepts.
- peak memory: the process's VmHWM once its first page is shown (kernel's resident high
  water mark of the program itself, not of the process that started it), median of the
  same runs, the highest beside it.
- bytes: of the first screen, of each PgDn, of each Down and Up, on short lines (the test
  manual) and on full-width lines.
- typed ahead: 100 PgDn written in one write; time from the write to the last byte, and the
  bytes written.
- Esc: from writing the key that ends the program (Esc for the viewer, q for less) to the
  end of the process.
- beside the floor: the start-up and peak memory of the same documents beside those of
  bench/static_floor.c, a minimal static C program that draws one screen and reads a key
  (built here with cc -static); the goal is at most 1.1 times its start-up and 1.5 times its
  peak memory.
- instructions per PgDn: valgrind's callgrind count of a run with PGDN_RUNS PgDn less that
  of a run without, divided by PGDN_RUNS (only where valgrind is installed).

usage: versus_less.py [--quick] [BUILD_DIR]     (default build; run cmake --build first)
"""

import fcntl
import os
import pty
import random
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
MANUAL = os.path.join(ROOT, "tests", "fixtures", "manual203.txt")

QUIET = 0.15  # seconds without output that end a burst
TIMING_RUNS = 21
TYPED_AHEAD = 100
PGDN_RUNS = 20

# What an xterm sends, in normal and in application cursor-key mode (which a program
# asks for with ESC [ ? 1 h, as less does through keypad_xmit).
KEYS = {
    "PgDn": (b"\x1b[6~", b"\x1b[6~"),
    "Down": (b"\x1b[B", b"\x1bOB"),
    "Up": (b"\x1b[A", b"\x1bOA"),
    "Home": (b"\x1b[H", b"\x1bOH"),
}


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
        self.application_keys = False
        self.ended = False
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def burst(self, quiet=QUIET):
        """Reads until the program is quiet; gives (bytes, time of the last byte)."""
        count, last = 0, None
        while True:
            ready, _, _ = select.select([self.fd], [], [], quiet)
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
            modes = re.findall(rb"\x1b\[\?1([hl])", data)
            if modes:
                self.application_keys = modes[-1] == b"h"

    def key(self, name):
        return KEYS[name][1 if self.application_keys else 0]

    def send(self, data):
        os.write(self.fd, data)

    def high_water_kb(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def wait_end(self):
        """Waits for the process to end; gives the time it ended."""
        # Reading keeps the program from blocking on its restore sequence.
        while True:
            ready, _, _ = select.select([self.fd], [], [], 1.0)
            if ready:
                try:
                    if os.read(self.fd, 65536):
                        continue
                except OSError:
                    pass
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.ended = True
                return time.monotonic()

    def close(self):
        if not self.ended:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.burst()
            os.waitpid(self.pid, 0)
        os.close(self.fd)


class Program:
    def __init__(self, name, argv_for, quit_key):
        self.name, self.argv_for, self.quit_key = name, argv_for, quit_key


def start_up(program, document):
    """(ms to the first page, peak memory in KB once it is shown)."""
    term = Terminal(program.argv_for(document))
    _, last = term.burst()
    kb = term.high_water_kb()
    term.close()
    return ((last - term.start) * 1000 if last else float("nan")), kb


def key_bytes(program, document, presses):
    """Bytes of the first screen, then of each key named in presses, one burst each."""
    term = Terminal(program.argv_for(document))
    figures = [term.burst()[0]]
    for name in presses:
        term.send(term.key(name))
        figures.append(term.burst()[0])
    term.close()
    return figures


def typed_ahead(program, document):
    """(ms from one write of TYPED_AHEAD PgDn to the last byte, bytes written)."""
    term = Terminal(program.argv_for(document))
    term.burst()
    sent = time.monotonic()
    term.send(term.key("PgDn") * TYPED_AHEAD)
    count, last = term.burst()
    term.close()
    return ((last - sent) * 1000 if last else 0.0), count


def quit_wait(program, document):
    """ms from the quit key to the end of the process."""
    term = Terminal(program.argv_for(document))
    term.burst()
    sent = time.monotonic()
    term.send(program.quit_key)
    ended = term.wait_end()
    term.close()
    return (ended - sent) * 1000


def instructions(program, document, presses, work):
    """callgrind's instruction count of a run with presses PgDn, then the quit key."""
    out = os.path.join(work, f"callgrind.{program.name}.{presses}")
    argv = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + program.argv_for(document)
    term = Terminal(argv)
    term.burst(quiet=2.0)
    for _ in range(presses):
        term.send(term.key("PgDn"))
        term.burst(quiet=0.5)
    term.send(program.quit_key)
    term.wait_end()
    term.close()
    with open(out) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    raise RuntimeError(f"no total in {out}")


def ratio(ours, theirs):
    if theirs == 0:
        return "     -" if ours == 0 else "   inf"
    return f"{ours / theirs:6.2f}"


class Table:
    def __init__(self):
        self.missed = []

    def head(self, title, other="less"):
        print()
        print(title)
        print(f"  {'figure':<44}{'viewer':>11}{other:>11}{'ratio':>8}")

    def row(self, figure, ours, theirs, unit="", goal=True, fmt="{:,.0f}", limit=1.0):
        """limit: the goal's highest ratio."""
        text = lambda v: (fmt.format(v) + unit) if isinstance(v, (int, float)) else str(v)
        mark = ""
        if goal and ours > theirs * limit:
            mark = "  over"
            self.missed.append(figure)
        print(f"  {figure:<44}{text(ours):>11}{text(theirs):>11}{ratio(ours, theirs):>8}{mark}")


def write_text(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


WORDS = ("the viewer pages through a document of plain text lines twenty four at a time with "
         "a line of key help below it and keeps every byte where the builder put it").split()


def full_width_line(n):
    """Words drawn by a fixed pseudo-random rule, filling exactly 80 columns."""
    pick, line = random.Random(n), ""
    while True:
        word = pick.choice(WORDS)
        if len(line) + len(word) + 1 > 80:
            return (line + " " + "-" * 80)[:79] + "-"
        line = (line + " " + word) if line else word


def mixed_line(n):
    # About 58 columns on average, as the 1.9 MB for 32,767 lines.
    return full_width_line(n)[: 36 + (n * 37) % 45].rstrip() or "x"


def largest_accepted(builder, work):
    """The most full-width lines the builder accepts (found by bisection)."""
    text = os.path.join(work, "probe.txt")
    out = os.path.join(work, "probe")
    lines = [full_width_line(n) for n in range(65536)]

    def accepts(count):
        write_text(text, lines[:count])
        return subprocess.run([builder, "-o", out, text], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    low, high = 1, 65536  # accepted, refused
    while high - low > 1:
        middle = (low + high) // 2
        if accepts(middle):
            low = middle
        else:
            high = middle
    return low


def main():
    arguments = [a for a in sys.argv[1:] if a != "--quick"]
    quick = "--quick" in sys.argv[1:]
    runs = 5 if quick else TIMING_RUNS
    build = os.path.abspath(arguments[0] if arguments else os.path.join(ROOT, "build"))
    builder = os.path.join(build, "tools", "pagepak", "pagepak")
    if not os.access(builder, os.X_OK):
        sys.exit(f"versus_less: no builder at {builder} (build first: cmake --build {build})")
    if not shutil.which("less"):
        sys.exit("versus_less: less is not installed")
    work = tempfile.mkdtemp()
    try:
        run(builder, work, runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(builder, work, runs):
    def document(name, lines):
        text = os.path.join(work, name + ".txt")
        write_text(text, lines)
        subprocess.run([builder, "-o", os.path.join(work, name), text], check=True)
        return name

    with open(MANUAL, "rb") as f:
        manual = f.read().decode("cp437").replace("\r\n", "\n").rstrip("\n").split("\n")
    largest = largest_accepted(builder, work)
    sizes = [
        (f"10 lines", document("lines10", manual[:10])),
        (f"10,000 lines", document("lines10000", [mixed_line(n) for n in range(10000)])),
        (f"{largest:,} lines", document("mixedmax", [mixed_line(n) for n in range(largest)])),
        (f"{largest:,} lines of 80 columns", document("widemax", [full_width_line(n) for n in range(largest)])),
    ]
    short = document("manual203", manual)
    wide = document("wide10000", [full_width_line(n) for n in range(10000)])

    viewer = Program("viewer", lambda doc: [os.path.join(work, doc)], b"\x1b")
    less = Program("less", lambda doc: ["less", os.path.join(work, doc + ".txt")], b"q")
    programs = (viewer, less)
    floor_program = os.path.join(work, "static_floor")
    floor = None
    if subprocess.run(["cc", "-static", "-O2", "-o", floor_program, os.path.join(HERE, "static_floor.c")]).returncode == 0:
        floor = Program("floor", lambda doc: [floor_program, os.path.join(work, doc + ".txt")], b"\x1b")
    timed = programs + ((floor,) if floor else ())
    table = Table()

    print("pseudo-terminal 80x25, TERM=xterm-256color, LANG=C.UTF-8;", subprocess.run(
        ["less", "--version"], capture_output=True, text=True).stdout.splitlines()[0])
    print(f"largest document the builder accepts: {largest:,} lines of 80 columns")

    table.head(f"Start-up to the first complete page (median of {runs}) and peak memory")
    floors = []
    for label, doc in sizes:
        times = {p.name: [] for p in timed}
        memory = {p.name: [] for p in timed}
        for _ in range(runs):  # in turn, so a change in the machine's load falls on all alike
            for p in timed:
                ms, kb = start_up(p, doc)
                times[p.name].append(ms)
                memory[p.name].append(kb)
        size = os.path.getsize(os.path.join(work, doc + ".txt"))
        table.row(f"start-up, {label} ({size / 1e6:.2f} MB)", statistics.median(times["viewer"]),
                  statistics.median(times["less"]), " ms", fmt="{:.1f}")
        # Where the libraries land (address randomisation) moves a run's peak by some 150 KB
        # either way: the median is the figure, the highest is shown beside it.
        table.row(f"peak memory, {label}", statistics.median(memory["viewer"]), statistics.median(memory["less"]),
                  " KB")
        table.row(f"  highest of the {runs} runs", max(memory["viewer"]), max(memory["less"]), " KB", goal=False)
        if floor:
            floors.append((label, statistics.median(times["viewer"]), statistics.median(times["floor"]),
                           statistics.median(memory["viewer"]), statistics.median(memory["floor"])))

    if floor:
        table.head(f"Beside a minimal static program that draws one screen and reads a key (bench/static_floor.c; "
                   f"goal: at most 1.1x its start-up, 1.5x its peak memory)", other="floor")
        for label, ours_ms, floor_ms, ours_kb, floor_kb in floors:
            table.row(f"start-up, {label}", ours_ms, floor_ms, " ms", fmt="{:.2f}", limit=1.1)
            table.row(f"peak memory, {label}", ours_kb, floor_kb, " KB", limit=1.5)
    else:
        print("  no C compiler with a static C library: no floor")

    for title, doc in (("short lines (manual203.txt)", short), ("full-width lines", wide)):
        table.head(f"Bytes written, {title}")
        presses = ["PgDn"] * 20 + ["Home"] + ["Down"] * 5 + ["Up"] * 5
        got = {p.name: key_bytes(p, doc, presses) for p in programs}
        v, l = got["viewer"], got["less"]
        table.row("first screen", v[0], l[0])
        for i in range(1, 21):
            table.row(f"PgDn {i}", v[i], l[i])
        table.row("20 PgDn in all", sum(v[1:21]), sum(l[1:21]))
        for i in range(22, 27):
            table.row(f"Down {i - 21}", v[i], l[i])
        for i in range(27, 32):
            table.row(f"Up {i - 26}", v[i], l[i])

    table.head(f"{TYPED_AHEAD} PgDn typed ahead in one write, full-width lines (median of {min(runs, 9)})")
    results = {p.name: [typed_ahead(p, wide) for _ in range(min(runs, 9))] for p in programs}
    table.row("time to the last byte", statistics.median(r[0] for r in results["viewer"]),
              statistics.median(r[0] for r in results["less"]), " ms", fmt="{:.1f}")
    table.row("bytes written", statistics.median(r[1] for r in results["viewer"]),
              statistics.median(r[1] for r in results["less"]))

    table.head(f"Leaving: the viewer's Esc beside less's q (median of {runs})")
    waits = {p.name: [] for p in programs}
    for _ in range(runs):
        for p in programs:
            waits[p.name].append(quit_wait(p, short))
    table.row("key to the end of the process", statistics.median(waits["viewer"]),
              statistics.median(waits["less"]), " ms", goal=False, fmt="{:.1f}")

    table.head(f"CPU instructions per PgDn (callgrind, {PGDN_RUNS} PgDn less none)")
    if shutil.which("valgrind"):
        for title, doc in (("full-width lines", wide), ("lines of 36 to 80 columns", "lines10000")):
            per = {}
            for p in programs:
                with_keys = instructions(p, doc, PGDN_RUNS, work)
                without = instructions(p, doc, 0, work)
                per[p.name] = (with_keys - without) / PGDN_RUNS
            table.row(f"instructions per PgDn, {title}", per["viewer"], per["less"])
    else:
        print("  valgrind is not installed: no figure")

    print()
    if table.missed:
        print("goal (at most what less writes, takes and uses; within the floor's ratios): NOT met on",
              ", ".join(table.missed))
    else:
        print("goal (at most what less writes, takes and uses; within the floor's ratios): met on every figure")


if __name__ == "__main__":
    main()
