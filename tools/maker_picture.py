#!/usr/bin/python3
"""Makes docs/maker.png: pagepak.html from file:// in headless Chromium, with the user's
guide picked and the DOS target chosen, the first page in its preview; a screenshot of the
whole window.

usage: tools/maker_picture.py [BUILD_DIR] [OUTPUT.png]   (Debian's chromium, chromium-driver,
python3-selenium and fonts-dejavu-core)
"""

import os
import sys
import tempfile

import headless_chromium

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "maker.png")
    with tempfile.TemporaryDirectory() as work:
        options = headless_chromium.options(work)
        driver = headless_chromium.start(options)
        try:
            driver.set_window_size(1280, 860)
            driver.get("file://" + os.path.join(build, "tools", "pagepak", "pagepak.html"))
            headless_chromium.wait_for(driver, "return document.body.dataset.state === 'ready'")
            driver.find_element("id", "file").send_keys(os.path.join(ROOT, "docs", "guide.txt"))
            headless_chromium.wait_for(driver, "return document.body.dataset.state === 'made'")
            driver.find_element("css selector", 'input[name="target"][value="dos"]').click()
            headless_chromium.wait_for(driver, "return document.getElementById('download').textContent.endsWith('.EXE')")
            driver.switch_to.frame(driver.find_element("id", "preview"))
            headless_chromium.wait_for(driver, "return document.body.dataset.state === 'waiting'")
            driver.switch_to.default_content()
            driver.save_screenshot(output)
        finally:
            driver.quit()
    print("wrote " + output)


if __name__ == "__main__":
    main()
