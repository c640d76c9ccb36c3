#!/usr/bin/python3
"""pagepak.html, the maker page, in headless Chromium: its size, the module's, and the times
from navigation start to its first contentful paint and to the builder being ready (the
module, which carries the four viewers, decoded, compiled and started: the body's
data-state becomes "ready"). The goal: first paint under 1 s. Figures are medians.

usage: bench/maker_first_paint.py [PAGEPAK_HTML]   (run /usr/bin/python3: Debian's Selenium)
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
RUNS = 15
GOAL_MS = 1000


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
    # "ready" as a performance mark, when the page says so.
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
      new MutationObserver((_, watch) => {
        if (document.body?.dataset.state !== 'ready') return;
        watch.disconnect();
        performance.mark('ready');
      }).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-state']});"""})
    return driver


def one_run(driver, page):
    driver.get("about:blank")
    driver.get("file://" + page)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        times = driver.execute_script("""
          const paint = performance.getEntriesByName('first-contentful-paint')[0];
          const ready = performance.getEntriesByName('ready')[0];
          return paint && ready ? [paint.startTime, ready.startTime] : null;""")
        if times:
            return times
        time.sleep(0.005)
    raise RuntimeError("the maker page did not get ready: " + page)


def main():
    page = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_PAGE)
    module = os.path.join(os.path.dirname(page), "maker", "maker.wasm")
    profile = tempfile.mkdtemp(prefix="pagepak-bench-")
    driver = start_browser(profile)
    try:
        one_run(driver, page)  # the first run warms the disk cache
        runs = [one_run(driver, page) for _ in range(RUNS)]
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    paint = statistics.median(r[0] for r in runs)
    ready = statistics.median(r[1] for r in runs)
    print("pagepak.html: %d bytes" % os.path.getsize(page))
    if os.path.exists(module):
        print("  its module (builder and the four viewers): %d bytes, %d as base64"
              % (os.path.getsize(module), (os.path.getsize(module) + 2) // 3 * 4))
    print("first contentful paint: %.0f ms (median of %d; goal under %d ms: %s)"
          % (paint, RUNS, GOAL_MS, "met" if paint < GOAL_MS else "MISSED"))
    print("builder ready: %.0f ms (median of %d)" % (ready, RUNS))


if __name__ == "__main__":
    main()
