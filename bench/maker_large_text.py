#!/usr/bin/python3
"""pagepak.html, the maker page, with large texts in headless Chromium: for each text, the
time from picking it to the page's answer and from an option change (the title) to the
next, and the longest task on the page's main thread in each (the browser's long tasks,
50 ms and more: while one runs the page cannot answer a click or a key), and how many times
the builder ran. The texts: the largest document (32,744 lines of 79 characters, about
2.6 MB) and 10 MB of text, which the builder refuses once it has read it (more lines than a
document holds). The goal: no main-thread task of the page over 200 ms, however long the
builder takes. Figures are medians of RUNS runs.

With --against OTHER_PAGEPAK_HTML, another build's maker page runs the same in turn.

usage: bench/maker_large_text.py [--against OTHER_PAGEPAK_HTML] [PAGEPAK_HTML]
       (run /usr/bin/python3: Debian's Selenium)
"""

import os
import shutil
import statistics
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_PAGE = os.path.join(ROOT, "build", "tools", "pagepak", "pagepak.html")
RUNS = 3
GOAL_MS = 200
DEADLINE = 120  # seconds an answer may take

# The main thread's long tasks and the time of each answer, kept from the page's start.
WATCH = """
window.longTasks = [];
new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => [e.startTime, e.duration])))
  .observe({type: 'longtask', buffered: true});
window.answers = [];
addEventListener('DOMContentLoaded', () => new MutationObserver(() => window.answers.push(performance.now()))
  .observe(document.body, {attributes: true, attributeFilter: ['data-made']}));
"""


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--user-data-dir=" + profile, "--window-size=1280,900"]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
    return driver


def wait(driver, script, what):
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.02)
    raise RuntimeError("no " + what)


def step(driver, action):
    """Runs action; gives the time to the page's next answer and the longest main-thread task meanwhile, in ms."""
    before = driver.execute_script("return [performance.now(), window.answers.length]")
    action()
    answered = wait(driver, "return window.answers.length > %d && window.answers[%d]" % (before[1], before[1]),
                    "answer")
    # The long tasks are reported once they end: a frame later, all that ended by the answer are in.
    driver.execute_async_script("requestAnimationFrame(() => setTimeout(arguments[0], 100))")
    tasks = driver.execute_script("return window.longTasks")
    longest = max([duration for start, duration in tasks if start + duration >= before[0] and start <= answered],
                  default=0)
    return answered - before[0], longest


def measure(driver, page, text):
    driver.get("file://" + page)
    wait(driver, "return document.body.dataset.state === 'ready'", "ready builder")
    pick = step(driver, lambda: driver.find_element("id", "file").send_keys(text))
    change = step(driver, lambda: driver.find_element("id", "title").send_keys("x"))
    runs = driver.execute_script("return document.body.dataset.runs || null")
    state = driver.execute_script("return document.body.dataset.state")
    return pick, change, runs, state


def write_texts(directory):
    largest = os.path.join(directory, "largest.txt")
    with open(largest, "w") as f:
        for n in range(32744):
            f.write(("Line %05d of the largest document, words to fill eighty columns" % n).ljust(79, ".") + "\n")
    ten = os.path.join(directory, "ten_megabytes.txt")
    with open(ten, "w") as f:
        line = "Ten megabytes of plain words, line after line, as a large file holds them.\n"
        f.write(line * (10_000_000 // len(line)))
    return [largest, ten]


def main():
    arguments = sys.argv[1:]
    other = None
    if arguments[:1] == ["--against"]:
        other, arguments = os.path.abspath(arguments[1]), arguments[2:]
    page = os.path.abspath(arguments[0] if arguments else DEFAULT_PAGE)
    pages = [("this page", page)] + ([("against", other)] if other else [])
    work = tempfile.mkdtemp(prefix="pagepak-maker-large-")
    driver = start_browser(os.path.join(work, "profile"))
    try:
        texts = write_texts(work)
        print("browser:  headless Chromium %s, file://, median of %d runs each" % (driver.capabilities["browserVersion"], RUNS))
        for text in texts:
            print("text:     %s, %d bytes" % (os.path.basename(text), os.path.getsize(text)))
            for label, path in pages:
                results = [measure(driver, path, text) for _ in range(RUNS)]
                median = lambda values: statistics.median(values)
                pick_ms, pick_task = median([r[0][0] for r in results]), median([r[0][1] for r in results])
                change_ms, change_task = median([r[1][0] for r in results]), median([r[1][1] for r in results])
                task = lambda ms: "%.0f ms" % ms if ms else "none of 50 ms or more"
                print("  %-9s %s: picked, answered in %.0f ms, longest main-thread task %s; title changed, "
                      "answered in %.0f ms, longest task %s; builder runs %s; %s (goal: tasks at most %d ms)"
                      % (label, os.path.basename(path), pick_ms, task(pick_task), change_ms, task(change_task),
                         results[-1][2] or "(not counted)", results[-1][3], GOAL_MS))
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
