#!/usr/bin/env python3
"""The builder's time and peak memory beside iconv's on the same text, in one run.

Two texts are made here, both UTF-8:
- prose: about 1.6 MB of typographic English and French prose (curly quotes, dashes,
  ellipses, accented letters), lines of about 70 columns;
- marks: about 10 MB dense with combining marks (every letter decomposed: a base letter and
  two marks), lines of up to 80 columns, so that it stays within a document's lines; the
  builder composes it (NFC) before it looks for each character's code page 437 form.

Each is turned into a document by pagepak (the Linux target, the default) and into code
page 437 by `iconv -f utf-8 -t cp437//TRANSLIT`, taken in turn (A B A B), and the medians
of time and peak resident memory are printed with their ratios; beside the memory, the
input's size plus the output's, which the builder's peak is held to.

usage: builder_versus_iconv.py [BUILD_DIR]
"""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RUNS = 7
TIME = "/usr/bin/time"  # GNU time (Debian: time)

WORDS = ("the document shows its text a page at a time and readers turn pages with the keys "
         "of their keyboard while authors write once for every system le texte est lu page "
         "après page à l'écran où chaque ligne garde sa forme et ses caractères "
         "déjà été naïve façade cœur élève même être ça").split()
PUNCTUATION = ["\u201c", "\u201d", "\u2018", "\u2019", " \u2014 ", "\u2013", "\u2026", "\u00ab ", " \u00bb"]


def prose(size, seed=1):
    """Lines of about 70 columns of words and typographic punctuation, size bytes of UTF-8."""
    random.seed(seed)
    lines, total = [], 0
    while total < size:
        line = ""
        while len(line) < 66:
            word = random.choice(WORDS)
            if random.random() < 0.15:
                mark = random.choice(PUNCTUATION)
                word = mark + word if mark in ("\u201c", "\u2018", "\u00ab ") else word + mark
            line += word + " "
        line = line.rstrip() + "\n"
        lines.append(line)
        total += len(line.encode())
    return "".join(lines)


def marks(size, seed=2):
    """Letters each followed by two combining marks (decomposed), size bytes of UTF-8."""
    random.seed(seed)
    bases = "aeiouycnsz"
    combining = ["\u0300", "\u0301", "\u0302", "\u0308", "\u0303", "\u030c", "\u0327", "\u0323"]
    lines, total = [], 0
    while total < size:
        words, columns = [], 0
        while True:
            length = random.randint(2, 7)
            if columns + length + 1 > 80:
                break
            words.append("".join(random.choice(bases) + "".join(random.sample(combining, 2)) for _ in range(length)))
            columns += length + 1
        line = " ".join(words) + "\n"
        lines.append(line)
        total += len(line.encode())
    return "".join(lines)


def run(argv, output, work):
    """Seconds and peak resident memory (KB) of one run, its output written to output.

    GNU time reads the peak: a child's own count starts with the memory of the process it
    was forked from, and this script's is large (the texts); time's children start small."""
    peak_file = os.path.join(work, "peak")
    start = time.monotonic()
    with open(output, "wb") as out:
        status = subprocess.run([TIME, "-f", "%M", "-o", peak_file, *argv], stdout=out,
                                stderr=subprocess.DEVNULL).returncode
    seconds = time.monotonic() - start
    if status != 0:
        sys.exit(f"builder_versus_iconv: {' '.join(argv)} failed with status {status}")
    with open(peak_file) as f:
        return seconds, int(f.read().split()[-1])


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    pagepak = os.path.join(build, "tools", "pagepak", "pagepak")
    if not os.access(pagepak, os.X_OK):
        sys.exit(f"builder_versus_iconv: no builder at {pagepak} (build first)")
    if not os.access(TIME, os.X_OK):
        sys.exit(f"builder_versus_iconv: no {TIME} (install time)")
    iconv = shutil.which("iconv")
    if not iconv:
        sys.exit("builder_versus_iconv: no iconv (libc-bin)")
    env_note = "iconv under LC_ALL=C.UTF-8"
    os.environ["LC_ALL"] = "C.UTF-8"
    print(f"pagepak: {pagepak}; {env_note}; medians of {RUNS} runs taken in turn")
    print(f"{'text':<8}{'input':>12}{'':>4}{'pagepak':>10}{'iconv':>10}{'ratio':>7}"
          f"{'pagepak':>12}{'iconv':>11}{'ratio':>7}{'in+out':>11}{'ratio':>7}")
    print(f"{'':<8}{'bytes':>12}{'':>4}{'ms':>10}{'ms':>10}{'':>7}{'peak KB':>12}{'peak KB':>11}{'':>7}{'KB':>11}{'':>7}")
    with tempfile.TemporaryDirectory() as work:
        for name, make, size in (("prose", prose, 1_600_000), ("marks", marks, 10_000_000)):
            source = os.path.join(work, name + ".txt")
            with open(source, "w", encoding="utf-8") as f:
                f.write(make(size))
            document = os.path.join(work, name + ".doc")
            converted = os.path.join(work, name + ".437")
            times = {"pagepak": [], "iconv": []}
            peaks = {"pagepak": [], "iconv": []}
            for _ in range(RUNS):
                for who, argv, output in (("pagepak", [pagepak, "-o", document, source], os.devnull),
                                          ("iconv", [iconv, "-f", "utf-8", "-t", "cp437//TRANSLIT", source], converted)):
                    seconds, kb = run(argv, output, work)
                    times[who].append(seconds * 1000)
                    peaks[who].append(kb)
            t = {who: statistics.median(v) for who, v in times.items()}
            m = {who: statistics.median(v) for who, v in peaks.items()}
            size = os.path.getsize(source)
            in_out = (size + os.path.getsize(document)) / 1024
            print(f"{name:<8}{size:>12,}{'':>4}{t['pagepak']:>10.1f}{t['iconv']:>10.1f}{t['pagepak'] / t['iconv']:>7.2f}"
                  f"{m['pagepak']:>12,.0f}{m['iconv']:>11,.0f}{m['pagepak'] / m['iconv']:>7.2f}"
                  f"{in_out:>11,.0f}{m['pagepak'] / in_out:>7.2f}")


if __name__ == "__main__":
    main()
