#!/usr/bin/python3
"""Makes docs/web.png: the user's guide as pagepak --target web writes it, opened from
file:// in headless Chromium, first page, screenshot of the whole window.

usage: tools/web_picture.py [BUILD_DIR] [OUTPUT.png]   (Debian's chromium, chromium-driver,
python3-selenium and fonts-dejavu-core)
"""

import os
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "web.png")
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "guide.html")
        subprocess.run([os.path.join(build, "tools", "pagepak", "pagepak"), "--target", "web", "-o", page,
                        os.path.join(ROOT, "docs", "guide.txt")], check=True)
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ["--headless=new", "--disable-gpu", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--no-first-run",
                         "--hide-scrollbars", "--user-data-dir=" + os.path.join(work, "profile")]:
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            driver.set_window_size(960, 680)
            driver.get("file://" + page)
            for _ in range(200):
                if driver.execute_script("return document.body.dataset.state") == "waiting":
                    break
                time.sleep(0.01)
            driver.save_screenshot(output)
        finally:
            driver.quit()
    print("wrote " + output)


if __name__ == "__main__":
    main()
