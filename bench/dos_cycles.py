#!/usr/bin/env python3
"""Emulated CPU cycles the DOS viewer spends on each PgDn, with and without /c.

Builds the DOS executable of the 203-line test manual, runs it under DOSBox on
machine=cga with cycles=fixed 3000 (a slow PC, where the cost shows), with standard input
from a key file of PgDn presses, and prints the cycles from one key read to the next as
the test launcher stamped them (DOSBox advances the time stamp counter by the emulated
cycles). /c adds a retrace wait before the page clear and before each line, so most of
its figure is waiting for the CGA's vertical retrace.

usage: dos_cycles.py [BUILD_DIR]      (default: build; run cmake --build first)
"""

import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TEXT = os.path.join(ROOT, "tests", "fixtures", "manual203.txt")

PGDN = b"\x00\x51"
ESC = b"\x1b"
MOVES = 8  # 203 lines: pages 2 to 9 each start with a PgDn (the 9th holds 11 lines)
KEY_TIMES = 128  # tests/dos/launcher/capture_layout.h
CAPTURE_HEADER = 32
TEXT_BYTES, SNAPSHOT_BYTES = 16384, 4000
KEY_CYCLES_OFFSET = CAPTURE_HEADER + 2 * TEXT_BYTES + 2 * SNAPSHOT_BYTES

CONFIG = """[sdl]
output=surface
[dosbox]
machine=cga
memsize=16
[render]
frameskip=10
[cpu]
core=normal
cycles=fixed 3000
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[dos]
xms=false
ems=false
umb=false
keyboardlayout=none
"""


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    builder = os.path.join(build, "tools", "pagepak", "pagepak")
    launcher = os.path.join(build, "tests", "dos", "RUN.COM")
    for path in (builder, launcher):
        if not os.path.exists(path):
            sys.exit(f"dos_cycles: no {path} (build first: cmake --build {build})")
    if not shutil.which("dosbox"):
        print("dos_cycles: dosbox is not installed; no figures")
        return

    work = tempfile.mkdtemp()
    try:
        subprocess.run([builder, "--target", "dos", "-o", os.path.join(work, "MANUAL.EXE"), TEXT], check=True)
        shutil.copy(launcher, os.path.join(work, "RUN.COM"))
        keys = PGDN * (MOVES + 1) + ESC * 8  # the last PgDn only redraws; Esc ends
        with open(os.path.join(work, "KEYS.KEY"), "wb") as f:
            f.write(keys)
        runs = {"PgDn": "", "PgDn with /c": "/c"}
        batch = "@ECHO OFF\r\n"
        for i, tail in enumerate(runs.values()):
            batch += f"RUN.COM C{i}.CAP - 0 MANUAL.EXE {tail} < KEYS.KEY\r\n".replace("  ", " ")
        batch += "EXIT\r\n"
        with open(os.path.join(work, "ALL.BAT"), "w", newline="") as f:
            f.write(batch)
        with open(os.path.join(work, "dosbox.conf"), "w") as f:
            f.write(CONFIG)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work)
        subprocess.run(["timeout", "-k", "2", "120", "dosbox", "-conf", os.path.join(work, "dosbox.conf"),
                        "-noconsole", "-c", f"mount c {work}", "-c", "c:", "-c", "ALL.BAT"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

        print("DOS viewer under DOSBox 0.74, machine=cga, cycles=fixed 3000, manual203.txt")
        print(f"{'figure':<34}{'cycles':>12}")
        for i, name in enumerate(runs):
            path = os.path.join(work, f"C{i}.CAP")
            if not os.path.exists(path):
                print(f"{name:<34}{'no capture':>12}")
                continue
            with open(path, "rb") as f:
                data = f.read()
            stamps = struct.unpack_from(f"<{KEY_TIMES}I", data, KEY_CYCLES_OFFSET)
            # A PgDn is two key reads (00h, then its scan code); its cost runs from its
            # first read to the next key's first read, page drawing included.
            costs = [(stamps[2 * k + 2] - stamps[2 * k]) & 0xFFFFFFFF for k in range(MOVES)]
            still = (stamps[2 * MOVES + 2] - stamps[2 * MOVES]) & 0xFFFFFFFF
            print(f"{name + ', page 1 to 2':<34}{costs[0]:>12,}")
            print(f"{name + ', median of ' + str(MOVES):<34}{int(statistics.median(costs)):>12,}")
            print(f"{name + ', each':<34}  " + " ".join(f"{c:,}" for c in costs))
            print(f"{name.replace('PgDn', 'PgDn on the last page (redraws)'):<34}{still:>12,}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
