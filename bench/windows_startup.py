#!/usr/bin/env python3
"""Size of a Windows document executable, its time to the first page, peak memory and idle
output under Wine beside a minimal Win32 program's and the native Linux viewer's, in one run.

Makes a Windows and a native document of the same text with pagepak and prints:
- the Windows executable's size, its document block and the two apart (the viewer's own
  bytes), with the native executable's for comparison, and what the viewer's bytes are:
  its sections as the file holds them (objdump -h) and the DLLs it imports (objdump -p);
- the time from start to the first complete page, each in its own pseudo-terminal of
  80 x 25 (TERM=xterm-256color), as the median of 11 runs taken in turn, and the ratio
  Windows under Wine / native;
- how much of that is Wine's own start-up: the time an empty console program (built here
  with the same cross compiler) takes under Wine to write one byte, measured alike;
- the floor: a minimal Win32 console program (built here) that draws one 80 x 25 screen with
  WriteConsoleOutputW, then waits for a key, looking at the window's size every 500 ms as
  the viewer does: its time to the first screen and its peak memory beside the viewer's,
  each once with no Wine desktop process running and once with one kept running (a program
  that loads user32 starts it, and it stays while that program lives);
- idle output: the bytes each writes to the terminal in the seconds after its first screen
  while no key comes.

A page counts as complete when the status line's last text ("Esc:Exit") has arrived and
the program has gone quiet; the time is that of the last byte. Wine's server stays up
between the runs (it waits a few seconds for the next client), as it does when a person
opens documents one after another; the first, cold start is printed apart.

usage: windows_startup.py [BUILD_DIR [TEXT_FILE]]
"""

import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
QUIET = 0.15  # seconds without output that end a burst
RUNS = 11
IDLE_SECONDS = 5
# What each container adds to the block besides the viewer: the Windows executable a
# trailer (the block's size and an 8-byte magic word); the native one holds the block as
# an ELF section's contents, with nothing beside it.
CONTAINER_EXTRA = {"windows": 12, "native": 0}
MINGW = "x86_64-w64-mingw32-g++-posix"
OBJDUMP = "x86_64-w64-mingw32-objdump"


def find_wine():
    """Debian's wine64 installs its program off PATH; its file list says where."""
    if os.environ.get("PAGEPAK_WINE"):
        return os.environ["PAGEPAK_WINE"]
    try:
        files = subprocess.run(["dpkg", "-L", "wine64"], capture_output=True, text=True).stdout.split()
        for path in files:
            if path.endswith("/wine64") and os.access(path, os.X_OK):
                return path
    except FileNotFoundError:
        pass
    return shutil.which("wine64") or shutil.which("wine")


class Terminal:
    """A program on the slave side of a fresh 80 x 25 pseudo-terminal."""

    def __init__(self, argv, env):
        self.start = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.execvpe(argv[0], argv, env)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def until(self, marker, timeout=30.0):
        """Reads until marker has arrived and the program is quiet; the time of the last byte."""
        seen, last, data = False, None, b""
        deadline = self.start + timeout
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], QUIET)
            if not ready:
                if seen:
                    return last
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
            last = time.monotonic()
            seen = seen or marker in data
        return last if seen else None

    def bytes_during(self, seconds):
        """How many bytes the program writes in the next seconds."""
        count, deadline = 0, time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            if select.select([self.fd], [], [], left)[0]:
                try:
                    count += len(os.read(self.fd, 65536))
                except OSError:
                    break
        return count

    def close(self):
        """Ends the program; its peak resident memory in KB (the Wine loader runs the
        Windows program in the process it starts, so the child's peak is the program's)."""
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            while select.select([self.fd], [], [], 0.2)[0] and os.read(self.fd, 65536):
                pass
        except OSError:
            pass
        _, _, usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        return usage.ru_maxrss


def ms_until(argv, env, marker):
    """Time to the first complete screen in ms, and the peak memory in KB."""
    term = Terminal(argv, env)
    last = term.until(marker)
    peak = term.close()
    return ((last - term.start) * 1000 if last else float("nan")), peak


def idle_bytes(argv, env, marker, seconds):
    term = Terminal(argv, env)
    term.until(marker)
    count = term.bytes_during(seconds)
    term.close()
    return count


# The floor: one screen drawn as the viewer draws it, then a wait for Esc that looks at the
# window's size every 500 ms and draws again only when it changed.
MINIMAL_SOURCE = r"""
#include <windows.h>
static void draw(HANDLE out) {
    static CHAR_INFO cells[25 * 80];
    const char* status = " PgDn PgUp Home End Esc:Exit";
    for (int i = 0; i < 25 * 80; ++i) {
        cells[i].Char.UnicodeChar = i >= 24 * 80 && i - 24 * 80 < lstrlenA(status) ? status[i - 24 * 80] : L'x';
        cells[i].Attributes = 0x1F;
    }
    SMALL_RECT region = {0, 0, 79, 24};
    WriteConsoleOutputW(out, cells, COORD{80, 25}, COORD{0, 0}, &region);
}
int main() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
    SetConsoleMode(in, ENABLE_WINDOW_INPUT);
    CONSOLE_SCREEN_BUFFER_INFO shown{}, now{};
    GetConsoleScreenBufferInfo(out, &shown);
    draw(out);
    for (;;) {
        if (WaitForSingleObject(in, 500) == WAIT_TIMEOUT) {
            GetConsoleScreenBufferInfo(out, &now);
            if (now.dwSize.X != shown.dwSize.X || now.dwSize.Y != shown.dwSize.Y) { shown = now; draw(out); }
            continue;
        }
        INPUT_RECORD record; DWORD got = 0;
        if (!ReadConsoleInputW(in, &record, 1, &got) || got == 0) return 0;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            record.Event.KeyEvent.wVirtualKeyCode == VK_ESCAPE) return 0;
    }
}
"""

# Keeps Wine's desktop process running while it lives: user32 starts it.
DESKTOP_SOURCE = r"""
#include <windows.h>
int main() { GetDesktopWindow(); Sleep(INFINITE); }
"""


def block_size(pagepak, path):
    """The document block's bytes, as pagepak --info reads them from the container."""
    info = subprocess.run([pagepak, "--info", path], check=True, capture_output=True, text=True).stdout
    return int(next(line for line in info.splitlines() if line.startswith("document bytes:")).split(":")[1])


def pe_layout(path):
    """The sections' sizes in the file, by name, and the DLLs the program imports."""
    if not shutil.which(OBJDUMP):
        return [], []
    sections = []
    for line in subprocess.run([OBJDUMP, "-h", path], capture_output=True, text=True).stdout.splitlines():
        fields = line.split()
        if len(fields) >= 7 and fields[0].isdigit() and fields[1].startswith("."):
            sections.append((fields[1], int(fields[2], 16), int(fields[5], 16)))  # name, size, file offset
    dlls = [line.split("DLL Name:")[1].strip()
            for line in subprocess.run([OBJDUMP, "-p", path], capture_output=True, text=True).stdout.splitlines()
            if "DLL Name:" in line]
    # The sections that take room in the file (.bss takes none); each is padded to the file
    # alignment, which the gaps between offsets show.
    return [(name, size) for name, size, offset in sections if offset > 0], dlls


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    text = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "tests", "fixtures", "manual203.txt")
    pagepak = os.path.join(build, "tools", "pagepak", "pagepak")
    wine = find_wine()
    if not os.access(pagepak, os.X_OK):
        sys.exit(f"windows_startup: no builder at {pagepak} (build first)")
    if not wine:
        sys.exit("windows_startup: no Wine (install wine64)")
    if not shutil.which(MINGW):
        sys.exit(f"windows_startup: no {MINGW} (install g++-mingw-w64-x86-64-posix)")

    prefix = os.path.join(build, "bench", "wineprefix")
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", "/"),
        "TERM": "xterm-256color",
        "LANG": "C.UTF-8",
        "WINEPREFIX": prefix,
        "WINEDEBUG": "-all",
    }
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        os.makedirs(prefix, exist_ok=True)
        print(f"preparing the Wine prefix {prefix} (once)...", flush=True)
        subprocess.run([wine, "wineboot", "-i"], env=env, capture_output=True)
        server = os.path.join(os.path.dirname(wine), "wineserver")
        if os.access(server, os.X_OK):
            subprocess.run([server, "-w"], env=env)

    with tempfile.TemporaryDirectory() as work:
        native = os.path.join(work, "manual")
        windows = os.path.join(work, "manual.win.exe")
        subprocess.run([pagepak, "-o", native, text], check=True)
        subprocess.run([pagepak, "--target", "windows", "-o", windows, text], check=True)
        empty_source = os.path.join(work, "empty.cpp")
        empty = os.path.join(work, "empty.exe")
        with open(empty_source, "w") as f:
            f.write('#include <windows.h>\nint main() { DWORD n; WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "x", 1, &n, 0); }\n')
        subprocess.run([MINGW, "-O2", "-static", "-s", "-o", empty, empty_source], check=True)
        built = {}
        for name, source in (("minimal", MINIMAL_SOURCE), ("desktop", DESKTOP_SOURCE)):
            path = os.path.join(work, name + ".cpp")
            with open(path, "w") as f:
                f.write(source)
            built[name] = os.path.join(work, name + ".exe")
            subprocess.run([MINGW, "-O2", "-static", "-s", "-o", built[name], path], check=True)

        programs = {
            "native": ([native], b"Esc:Exit"),
            "windows": ([wine, windows], b"Esc:Exit"),
            "minimal": ([wine, built["minimal"]], b"Esc:Exit"),
            "wine start": ([wine, empty], b"x"),
        }
        server = os.path.join(os.path.dirname(wine), "wineserver")
        subprocess.run([server, "-k"], env=env, capture_output=True)
        cold = ms_until(programs["windows"][0], env, programs["windows"][1])[0]

        def measure(names):
            timings, peaks = {name: [] for name in names}, {name: [] for name in names}
            for _ in range(RUNS):
                for name in names:
                    ms, kb = ms_until(programs[name][0], env, programs[name][1])
                    timings[name].append(ms)
                    peaks[name].append(kb)
            return ({name: statistics.median(v) for name, v in timings.items()},
                    {name: statistics.median(v) for name, v in peaks.items()})

        # No desktop process: wineserver ended first, so nothing started one yet.
        subprocess.run([server, "-k"], env=env, capture_output=True)
        alone, alone_peak = measure(["windows", "minimal"])
        desktop = subprocess.Popen([wine, built["desktop"]], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            timings, peaks = measure(list(programs))
            idle = {name: idle_bytes([wine, path], env, b"Esc:Exit", IDLE_SECONDS)
                    for name, path in (("windows", windows), ("minimal", built["minimal"]))}
        finally:
            desktop.kill()
            desktop.wait()

        layout, dlls = pe_layout(windows)
        sizes = {}
        for name, path in (("native", native), ("windows", windows)):
            total, document = os.path.getsize(path), block_size(pagepak, path) + CONTAINER_EXTRA[name]
            sizes[name] = (total, document, total - document)

    native_ms, windows_ms, wine_ms = timings["native"], timings["windows"], timings["wine start"]
    print(f"document: {os.path.basename(text)}; Wine: {wine}")
    print(f"{'executable':<12}{'file bytes':>12}{'document':>12}{'without it':>12}   "
          "(document: the block, and the Windows trailer)")
    for name in ("windows", "native"):
        total, document, viewer = sizes[name]
        print(f"{name:<12}{total:>12,}{document:>12,}{viewer:>12,}")
    if layout:
        print("windows viewer's sections (bytes of content):",
              ", ".join(f"{name} {size:,}" for name, size in layout))
        print("windows viewer's DLLs:", ", ".join(dlls))
    print(f"time to the first page, 80x25 pseudo-terminal, median of {RUNS} runs taken in turn:")
    print(f"  native viewer                          {native_ms:8.1f} ms")
    print(f"  Windows viewer under Wine              {windows_ms:8.1f} ms   ratio {windows_ms / native_ms:.1f}")
    print(f"  of which Wine's own start-up           {wine_ms:8.1f} ms   ({100 * wine_ms / windows_ms:.0f} %:"
          f" an empty console program's first byte)")
    print(f"  the rest: the viewer under Wine        {windows_ms - wine_ms:8.1f} ms")
    print(f"  first run, Wine's server not running   {cold:8.1f} ms")
    print(f"the viewer beside a minimal Win32 program that draws one screen and reads a key, median of {RUNS}:")
    print(f"  {'':<34}{'viewer':>10}{'minimal':>10}{'ratio':>8}")
    for label, ms, kb in (("start-up, no Wine desktop process", alone, alone_peak),
                          ("start-up, a Wine desktop running", timings, peaks)):
        print(f"  {label:<34}{ms['windows']:>7.1f} ms{ms['minimal']:>7.1f} ms{ms['windows'] / ms['minimal']:>8.2f}")
        print(f"  {'  peak memory':<34}{kb['windows']:>7,} KB{kb['minimal']:>7,} KB{kb['windows'] / kb['minimal']:>8.2f}")
    print(f"  {f'idle output in {IDLE_SECONDS} s after the first screen':<34}{idle['windows']:>7,} B {idle['minimal']:>7,} B")


if __name__ == "__main__":
    main()
