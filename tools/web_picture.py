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

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import headless_chromium

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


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
        options = headless_chromium.options(work)
        if args.phone:
            options.add_experimental_option("mobileEmulation", {
                "deviceMetrics": {"width": width, "height": height, "pixelRatio": 2.0, "touch": True},
                "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"})
        driver = headless_chromium.start(options)
        try:
            if not args.phone:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            driver.get("file://" + page)
            headless_chromium.wait_for(driver, "return document.body.dataset.state === 'waiting'")
            keys = [getattr(Keys, name) for name in args.keys.split(",") if name]
            if keys:
                ActionChains(driver).send_keys(*keys).perform()
                headless_chromium.wait_for(driver, "return Number(document.body.dataset.keysRead) === %d" % len(keys))
            if args.click:
                driver.find_element("id", args.click).click()
            if args.print:  # the print copy is made as the page turns to print media
                driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
                headless_chromium.wait_for(driver, "return document.querySelector('#paper section') !== null")
            # Two frames, so that what the last key changed is painted.
            driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
            driver.save_screenshot(args.output)
        finally:
            driver.quit()
    print("wrote " + args.output)


if __name__ == "__main__":
    main()
