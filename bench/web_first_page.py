#!/usr/bin/python3
"""The web page beside the plain text, in one headless Chromium.

Writes the page for a text document with pagepak --target web and prints its overhead (the
page's size less the text file's) and the time from navigation start to the first page
painted, beside the same browser opening the .txt itself: in a 1280 x 800 window (the 80 x
25 screen), and in a 390 x 844 one (the reading view, the whole document); then the time
printToPDF takes for each (A4, the page's print copy made as printing starts); and the
ratios: the overhead to its goal, and the page's times to the text's.
The goals: an overhead of at most 24 KB, a first page at most 1.5 times the text's time, a
print at most 1.3 times the text's.

The first page counts as painted at the first frame after it is in the document: for the
page, when the program first waits for a key (the body's data-state becomes "waiting");
for the text, when its DOM is complete. The same script, put into both before they load,
takes both times. Runs alternate between the two; the figures are medians.

With --against OTHER, the page that another build of pagepak writes for the same text runs
in turn with them too, in the same browser: the first page before and after a change, as
close as one machine can compare them.

usage: bench/web_first_page.py [--against OTHER_PAGEPAK] [PAGEPAK [TEXT_FILE]]
       (run /usr/bin/python3: Debian's Selenium)
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEFAULT_PAGEPAK = os.path.join(ROOT, "build", "tools", "pagepak", "pagepak")
DEFAULT_TEXT = os.path.join(ROOT, "docs", "guide.txt")
RUNS = 21
PRINT_RUNS = 7
OVERHEAD_GOAL = 24 * 1024
TIME_GOAL = 1.5
PRINT_GOAL = 1.3
READING_WINDOW = {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": False}

# Marks "first page" at the first frame painted after the page is there.
MARK_FIRST_PAGE = """
(() => {
  const painted = () => requestAnimationFrame(() => setTimeout(() => performance.mark('first page')));
  if (document.contentType === 'text/plain') return addEventListener('DOMContentLoaded', painted);
  const watch = new MutationObserver(() => {
    if (document.body?.dataset.state !== 'waiting') return;
    watch.disconnect();
    painted();
  });
  watch.observe(document, {attributes: true, subtree: true, attributeFilter: ['data-state']});
})();
"""


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--user-data-dir=" + profile, "--window-size=1280,800"]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": MARK_FIRST_PAGE})
    return driver


def first_page_ms(driver, path):
    driver.get("about:blank")
    driver.get("file://" + path)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        marks = driver.execute_script("return performance.getEntriesByName('first page').map((m) => m.startTime)")
        if marks:
            return marks[0]
        time.sleep(0.005)
    raise RuntimeError("no first page in " + path)


def print_ms(driver, path):
    """printToPDF's time on A4 for the document just opened, its first page painted."""
    first_page_ms(driver, path)
    start = time.monotonic()
    driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69})
    return (time.monotonic() - start) * 1000


def medians(driver, paths, measure, runs):
    """The median of each path's times, the paths taking turns."""
    for path in paths:
        measure(driver, path)  # the first start of the browser's own machinery
    times = {path: [] for path in paths}
    for _ in range(runs):
        for path in paths:
            times[path].append(measure(driver, path))
    return {path: statistics.median(values) for path, values in times.items()}


def main():
    arguments = sys.argv[1:]
    other = None
    if arguments[:1] == ["--against"]:
        other, arguments = arguments[1], arguments[2:]
    pagepak = arguments[0] if len(arguments) > 0 else DEFAULT_PAGEPAK
    text = arguments[1] if len(arguments) > 1 else DEFAULT_TEXT
    work = tempfile.mkdtemp(prefix="pagepak-bench-")
    try:
        page = os.path.join(work, "document.html")
        plain = os.path.join(work, "document.txt")
        other_page = os.path.join(work, "other.html")
        shutil.copyfile(text, plain)
        subprocess.run([pagepak, "--target", "web", "-o", page, text], check=True, stderr=subprocess.DEVNULL)
        paths = [page, plain]
        if other:
            subprocess.run([other, "--target", "web", "-o", other_page, text], check=True, stderr=subprocess.DEVNULL)
            paths.append(other_page)
            other_size = os.path.getsize(other_page)
        text_size, page_size = os.path.getsize(plain), os.path.getsize(page)
        driver = start_browser(os.path.join(work, "profile"))
        try:
            times = medians(driver, paths, first_page_ms, RUNS)
            printing = medians(driver, paths, print_ms, PRINT_RUNS)
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", READING_WINDOW)
            reading = medians(driver, paths, first_page_ms, RUNS)
            version = driver.capabilities.get("browserVersion", "?")
        finally:
            driver.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)

    overhead = page_size - text_size
    page_ms, text_ms = times[page], times[plain]
    print("document:   %s, %d bytes" % (os.path.relpath(text, ROOT), text_size))
    print("browser:    headless Chromium %s, file://, median of %d runs each (%d for print)" % (version, RUNS, PRINT_RUNS))
    print("page size:  %d bytes (%.2f x the text); overhead %d bytes" % (page_size, page_size / text_size, overhead))
    print("first page: page %.1f ms, plain text %.1f ms (1280 x 800: the 80 x 25 screen)" % (page_ms, text_ms))
    print("reading:    page %.1f ms, plain text %.1f ms (390 x 844: the reading view)" % (reading[page], reading[plain]))
    print("print:      page %.1f ms, plain text %.1f ms (printToPDF, A4)" % (printing[page], printing[plain]))
    print("ratios:     overhead / %d = %.2f (goal: at most 1); first page page / text = %.2f (goal: at most %.1f)"
          % (OVERHEAD_GOAL, overhead / OVERHEAD_GOAL, page_ms / text_ms, TIME_GOAL))
    print("            reading page / text = %.2f (goal: at most %.1f); print page / text = %.2f (goal: at most %.1f)"
          % (reading[page] / reading[plain], TIME_GOAL, printing[page] / printing[plain], PRINT_GOAL))
    if other:
        print("against:    %s: page %d bytes, overhead %d bytes; first page %.1f ms (this one / that one = %.2f);"
              " reading %.1f ms (%.2f); print %.1f ms (%.2f)"
              % (other, other_size, other_size - text_size, times[other_page], page_ms / times[other_page],
                 reading[other_page], reading[page] / reading[other_page],
                 printing[other_page], printing[page] / printing[other_page]))


if __name__ == "__main__":
    main()
