"""Debian's headless Chromium as the picture scripts drive it: the options they share, and
waiting for what the page shows.
"""

import os
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def options(work):
    """Headless Chromium's options: no network of its own, no scroll bars, a profile in work."""
    chrome = webdriver.ChromeOptions()
    chrome.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--hide-scrollbars", "--user-data-dir=" + os.path.join(work, "profile")]:
        chrome.add_argument(argument)
    if os.geteuid() == 0:
        chrome.add_argument("--no-sandbox")
    return chrome


def start(chrome):
    """The browser with these options, through Debian's ChromeDriver."""
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=chrome)


def wait_for(driver, script, seconds=20):
    """Waits until the script returns something true, or raises after so many seconds."""
    deadline = time.monotonic() + seconds
    while not driver.execute_script(script):
        if time.monotonic() > deadline:
            raise RuntimeError("the page never met: " + script)
        time.sleep(0.02)
