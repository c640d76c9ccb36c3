#!/usr/bin/python3
"""Makes the web page's pictures in docs/: the user's guide as pagepak --target web writes
it, opened from file:// in headless Chromium, first page, a screenshot of the whole window.

usage: tools/web_picture.py [--pagepak PAGEPAK] [--size WxH] [--phone] [--print] [--keys KEYS]
                            [--click ID] [BUILD_DIR] [OUTPUT.png]
  --size WxH  the window in CSS pixels (default 1280x800, docs/web-desktop-1280x800.png)
  --phone     a phone: touch, a mobile viewport, 2 device pixels a CSS pixel
  --print     the page as it prints (print media), a US Letter sheet's width
  --keys      keys typed before the picture, as WebDriver names them (PAGE_DOWN,PAGE_DOWN)
  --click     the element (by id) clicked before the picture: view, the 80 x 25 screen
(Debian's chromium, chromium-driver, python3-selenium and fonts-dejavu-core)
"""

import argparse
import os
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def wait_for(driver, condition):
    deadline = time.monotonic() + 10
    while not driver.execute_script(condition):
        if time.monotonic() > deadline:
            raise RuntimeError("the page never met: " + condition)
        time.sleep(0.01)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("output", nargs="?", default=os.path.join(ROOT, "docs", "web-desktop-1280x800.png"))
    parser.add_argument("--pagepak")
    parser.add_argument("--size", default="1280x800")
    parser.add_argument("--phone", action="store_true")
    parser.add_argument("--print", action="store_true")
    parser.add_argument("--keys", default="")
    parser.add_argument("--click")
    args = parser.parse_args()
    width, height = (int(n) for n in args.size.split("x"))
    pagepak = args.pagepak or os.path.join(args.build, "tools", "pagepak", "pagepak")
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "guide.html")
        subprocess.run([pagepak, "--target", "web", "-o", page, os.path.join(ROOT, "docs", "guide.txt")], check=True)
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ["--headless=new", "--disable-gpu", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--no-first-run",
                         "--hide-scrollbars", "--user-data-dir=" + os.path.join(work, "profile")]:
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        if args.phone:
            options.add_experimental_option("mobileEmulation", {
                "deviceMetrics": {"width": width, "height": height, "pixelRatio": 2.0, "touch": True},
                "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"})
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            if not args.phone:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            driver.get("file://" + page)
            wait_for(driver, "return document.body.dataset.state === 'waiting'")
            keys = [getattr(Keys, name) for name in args.keys.split(",") if name]
            if keys:
                ActionChains(driver).send_keys(*keys).perform()
                wait_for(driver, "return Number(document.body.dataset.keysRead) === %d" % len(keys))
            if args.click:
                driver.find_element("id", args.click).click()
            if args.print:
                wait_for(driver, "return document.getElementById('print-view').textContent !== ''")
                driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
            # Two frames, so that what the last key changed is painted.
            driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
            driver.save_screenshot(args.output)
        finally:
            driver.quit()
    print("wrote " + args.output)


if __name__ == "__main__":
    main()
