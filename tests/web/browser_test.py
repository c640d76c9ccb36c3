#!/usr/bin/env python3
"""The web target in headless Chromium, driven by WebDriver.

Pages are written by the real pagepak (--target web) and opened from file://; keys are
typed as a person types them (WebDriver key actions, which arrive as keydown events), taps
and swipes come through the DevTools protocol. What the page shows is held to what the
model PC shows for the same keys (expected_screens.json, printed by expected_screens.cpp).
Damaged pages include the shared block damage table done to the sound page's block
(block_damages.json, printed by block_damages.cpp from tests/format/block_damage.h).

usage: browser_test.py --pagepak PAGEPAK --expected JSON --damages JSON --fixtures DIR [GROUP ...]
Groups: KeyScripts, Accessibility, Switches, Network, Phone, Printing, CodePages, Addresses, Zoom, Reading, Damaged,
        DamagedAgreement, OldBrowsers. Exits 77 when the browser cannot be had.
"""

import argparse
import base64
import functools
import html
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import zlib

SKIPPED = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
except ImportError:
    webdriver = None

ARGS = None

# How long a wait for the page may take: generous, for a machine busy with other tests.
DEADLINE = 30

# The PC's 16 text colours, as the page's style gives them back.
PALETTE = ["000", "00a", "0a0", "0aa", "a00", "a0a", "a50", "aaa",
           "555", "55f", "5f5", "5ff", "f55", "f5f", "ff5", "fff"]
RGB = ["rgb(%d, %d, %d)" % tuple(int(d * 2, 16) for d in colour) for colour in PALETTE]

# Cells whose colours are compared, besides the cursor's: the corners, the middle, the
# status row's start, its end and the column it never writes.
SAMPLES = [(0, 0), (0, 5), (0, 79), (11, 40), (23, 0), (23, 79), (24, 0), (24, 30), (24, 78), (24, 79)]

# Keys of the shared scripts as a person presses them. Extended keys by scan code.
EXTENDED = {0x51: "PAGE_DOWN", 0x49: "PAGE_UP", 0x48: "UP", 0x50: "DOWN", 0x47: "HOME",
            0x4F: "END", 0x3B: "F1", 0x4B: "LEFT"}
ALT_LETTERS = {0x30: "b"}  # Alt+B gives 00h 30h

READ_SCREEN = """
const grid = document.getElementById('screen'), cursor = document.getElementById('cursor');
const g = grid.getBoundingClientRect(), c = cursor.getBoundingClientRect();
const colour = ([row, column]) => {
  let at = 0;
  for (const run of grid.children[row].children) {
    at += run.textContent.length;
    if (column < at) { const s = getComputedStyle(run); return [s.color, s.backgroundColor]; }
  }
  return null;
};
return {
  text: grid.textContent,
  rows: [...grid.children].map((row) => row.textContent),
  state: document.body.dataset.state,
  keysRead: Number(document.body.dataset.keysRead),
  cursor: {hidden: cursor.hidden, left: c.left - g.left, top: c.top - g.top, height: c.height,
           cellWidth: g.width / 80, cellHeight: g.height / 25},
  colours: arguments[0].map(colour),
  border: getComputedStyle(document.body).backgroundColor,
  restart: !document.getElementById('restart').hidden,
};
"""

# Replaces window.print: records the print copy's text (without its page labels) as it
# stands when printing is asked for.
STUB_PRINT = """
window.printed = [];
window.print = () => window.printed.push({text: [...document.querySelectorAll('#paper section > :not(h2)')]
  .map((block) => block.textContent).join('').trimEnd()});
"""

GPL_3 = "/usr/share/common-licenses/GPL-3"  # Debian's base-files ships it


@functools.lru_cache(maxsize=None)
def expected():
    with open(ARGS.expected, encoding="utf-8") as f:
        return json.load(f)


@functools.lru_cache(maxsize=None)
def shared_damages():
    with open(ARGS.damages, encoding="utf-8") as f:
        return json.load(f)


def numbered(count):
    return "".join("Line %d\n" % n for n in range(1, count + 1))


class Pages:
    """Pages written by pagepak into one directory for a test class."""

    def __init__(self):
        self.directory = tempfile.mkdtemp(prefix="pagepak-web-")

    def write(self, name, text=None, source=None, target="web", extra=()):
        if source is None:
            source = os.path.join(self.directory, name + ".txt")
            with open(source, "w", encoding="utf-8") as f:
                f.write(text)
        output = os.path.join(self.directory, name + (".html" if target == "web" else ""))
        run = subprocess.run([ARGS.pagepak, "--target", target, "-o", output, *extra, source],
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError("pagepak failed: " + run.stderr)
        return output

    def remove(self):
        shutil.rmtree(self.directory, ignore_errors=True)


def start_browser(mobile=False, performance_log=False):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="pagepak-chromium-")
    arguments = ["--headless=new", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--user-data-dir=" + profile, "--window-size=1280,800"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    for argument in arguments:
        options.add_argument(argument)
    if mobile:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", **({"performance": "ALL"} if performance_log else {})})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.profile_directory = profile
    return driver


def stop_browser(driver):
    driver.quit()
    shutil.rmtree(driver.profile_directory, ignore_errors=True)


class BrowserCase(unittest.TestCase):
    mobile = False
    performance_log = False

    @classmethod
    def setUpClass(cls):
        cls.pages = Pages()
        cls.driver = start_browser(cls.mobile, cls.performance_log)

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)
        cls.pages.remove()

    def open(self, page, query=""):
        self.driver.get("file://" + page + query)
        return self.settle(0)

    def screen(self, extra_cells=()):
        return self.driver.execute_script(READ_SCREEN, SAMPLES + list(extra_cells))

    def settle(self, keys_read, state=None):
        """Waits until the program has read this many key bytes and waits or has ended."""
        deadline = time.monotonic() + DEADLINE
        while True:
            shown = self.screen()
            if shown["keysRead"] == keys_read and shown["state"] in ((state,) if state else ("waiting", "ended")):
                return shown
            if time.monotonic() > deadline:
                self.fail("the page did not settle at %d keys read (%s): %r after %r keys" % (keys_read, state, shown["state"], shown["keysRead"]))
            time.sleep(0.01)

    def until(self, condition, what):
        """Waits until condition() holds, or fails saying what never happened."""
        deadline = time.monotonic() + DEADLINE
        while not condition():
            self.assertLess(time.monotonic(), deadline, what)
            time.sleep(0.01)

    def type_dos_bytes(self, keys):
        chain = ActionChains(self.driver)
        at = 0
        while at < len(keys):
            byte = keys[at]
            if byte == 0:
                scan = keys[at + 1]
                at += 2
                if scan in EXTENDED:
                    chain.send_keys(getattr(Keys, EXTENDED[scan]))
                else:
                    chain.key_down(Keys.ALT).send_keys(ALT_LETTERS[scan]).key_up(Keys.ALT)
                continue
            at += 1
            if byte == 0x0D:
                chain.send_keys(Keys.ENTER)
            elif byte == 0x1B:
                chain.send_keys(Keys.ESCAPE)
            elif byte == 0x03:
                chain.key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL)
            elif 0x20 <= byte < 0x7F:
                chain.send_keys(chr(byte))
            else:
                raise ValueError("no key gives byte %02Xh" % byte)
        chain.perform()

    def assertScreen(self, want, what):
        """The page's screen against the model's: every row, the cursor, sampled colours."""
        cursor = want["cursor"]
        start, end = cursor["shape"] >> 8, cursor["shape"] & 0x1F
        hidden = bool(start & 0x20)
        cursor_cell = [] if hidden else [(cursor["row"], cursor["column"])]
        got = self.screen(cursor_cell)
        self.assertEqual(got["text"], "\n".join(got["rows"]), what + ": the grid's text is its rows")
        for row in range(25):
            self.assertEqual(got["rows"][row], want["rows"][row], "%s: row %d" % (what, row))
        self.assertEqual(got["cursor"]["hidden"], hidden, what + ": the cursor shown or not")
        if not hidden:
            c = got["cursor"]
            self.assertAlmostEqual(c["left"], cursor["column"] * c["cellWidth"], delta=1, msg=what + ": cursor column")
            self.assertAlmostEqual(c["top"], (cursor["row"] + start / 8) * c["cellHeight"], delta=1, msg=what + ": cursor row")
            self.assertAlmostEqual(c["height"], (end - start + 1) / 8 * c["cellHeight"], delta=1, msg=what + ": cursor shape")
        for (row, column), colours in zip(SAMPLES + cursor_cell, got["colours"]):
            attribute = int(want["attributes"][row][2 * column:2 * column + 2], 16)
            self.assertEqual(colours, [RGB[attribute & 15], RGB[attribute >> 4]],
                             "%s: colours of row %d column %d (attribute %02X)" % (what, row, column, attribute))
        if want["border"] >= 0:
            self.assertEqual(got["border"], RGB[want["border"] & 15], what + ": border")
        return got


class KeyScripts(BrowserCase):
    """The shared key-script tables: after each script and after the closing Esc."""

    def test_every_script_shows_what_the_model_shows(self):
        pages = {}
        for case in expected()["cases"]:
            with self.subTest(case["name"]):
                if case["lines"] not in pages:
                    pages[case["lines"]] = self.pages.write("lines%d" % case["lines"], numbered(case["lines"]))
                self.open(pages[case["lines"]])
                self.type_dos_bytes(case["keys"])
                self.settle(len(case["keys"]), "waiting")
                shown = self.assertScreen(case["waiting"], case["name"])
                self.assertEqual(shown["rows"][0].rstrip(), "Line %d" % (case["top"] + 1))
                self.type_dos_bytes([0x1B])
                self.settle(len(case["keys"]) + 1, "ended")
                shown = self.assertScreen(case["ended"], case["name"] + ", then Esc")
                self.assertTrue(shown["restart"], "a control starts the document again")

    def test_start_again_after_esc(self):
        page = self.pages.write("again", numbered(30))
        self.open(page)
        self.type_dos_bytes([0, 0x51, 0x1B])
        self.settle(3, "ended")
        self.driver.find_element("id", "restart").click()
        shown = self.settle(0, "waiting")
        self.assertEqual(shown["rows"][0].rstrip(), "Line 1")
        self.assertFalse(shown["restart"])

    def test_screen_readers_get_the_page_text(self):
        page = self.pages.write("spoken", numbered(30))
        self.open(page)
        self.type_dos_bytes([0, 0x51])
        self.settle(2, "waiting")
        spoken = self.driver.find_element("id", "spoken")
        self.assertEqual(spoken.get_attribute("aria-live"), "polite")
        lines = spoken.get_attribute("textContent").split("\n")
        self.assertEqual(lines, ["Line 25", "Line 26", "Line 27", "Line 28", "Line 29", "Line 30"],
                         "the page's lines, not the status row")

    def test_browser_shortcuts_the_viewer_has_no_use_for_still_work(self):
        page = self.pages.write("shortcut", numbered(30))
        self.open(page)
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).perform()
        shown = self.settle(1, "waiting")  # Ctrl+A reached the viewer as 01h and changed nothing
        self.assertEqual(shown["rows"][0].rstrip(), "Line 1")
        self.assertIn("Line 1", self.driver.execute_script("return getSelection().toString()"))


# Records what the live region says, each time it is given something new to say.
WATCH_SPOKEN = """
const spoken = document.getElementById('spoken');
window.announced = [];
new MutationObserver((records) => records.forEach(() => announced.push(spoken.textContent)))
  .observe(spoken, {childList: true, characterData: true, subtree: true});
"""

# What the focus is on: a status button by its word, another element by its id.
FOCUSED = """
const at = document.activeElement;
return at === document.body || !at ? 'nothing' : at.dataset.word ?? at.id ?? at.tagName;
"""


def lines_from(first, count=24):
    return "\n".join("Line %d" % n for n in range(first, first + count))


class Accessibility(BrowserCase):
    """What screen readers and keyboard users get: the page's lines in the accessibility
    tree, buttons with names, one announcement a page, the focus kept."""

    def tree(self):
        """Chromium's accessibility tree: its nodes that are not ignored, by id."""
        self.driver.execute_cdp_cmd("Accessibility.enable", {})
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        return {node["nodeId"]: node for node in nodes}

    @staticmethod
    def value(node, field):
        return node.get(field, {}).get("value", "")

    def texts_under(self, tree, node):
        """The text of every StaticText node below node, in tree order."""
        texts = []
        for child in node.get("childIds", []):
            if child not in tree:
                continue
            if self.value(tree[child], "role") == "StaticText" and not tree[child].get("ignored"):
                texts.append(self.value(tree[child], "name"))
            texts.extend(self.texts_under(tree, tree[child]))
        return texts

    def test_the_page_s_lines_and_named_controls_are_in_the_tree(self):
        page = self.pages.write("tree", numbered(100))
        self.open(page)
        self.type_dos_bytes([0, 0x51])
        self.settle(2, "waiting")
        tree = self.tree()
        live = [n for n in tree.values() if not n.get("ignored")]
        [viewer] = [n for n in live if self.value(n, "role") == "main"]
        self.assertEqual(self.value(viewer, "name"), "Document viewer, 80 by 25 characters")
        headings = [(self.value(n, "name"), [p["value"]["value"] for p in n.get("properties", []) if p["name"] == "level"])
                    for n in live if self.value(n, "role") == "heading"]
        self.assertEqual(headings, [("Line 1", [1])], "one heading, the document's title, in the outline")
        grid_text = "".join(self.texts_under(tree, viewer))
        for line in range(25, 49):
            self.assertIn("Line %d " % line, grid_text, "page 2's line %d is text in the viewer" % line)
        # No copy of the rest of the document: the hidden element's lines stay out.
        everywhere = " ".join(self.value(n, "name") for n in live)
        for line in (24, 49, 100):
            self.assertNotIn("Line %d " % line, everywhere + " ", "line %d is not on the page shown" % line)

        buttons = [n for n in live if self.value(n, "role") == "button"]
        names = [self.value(n, "name") for n in buttons]
        for name in ("PgDn, next page", "PgUp, previous page", "Home, first page", "End, last page",
                     "Up arrow, one line back", "Down arrow, one line on", "(0-9), go to a page by its number",
                     "Esc:Exit, leave the document", "Save as text", "Print"):
            self.assertIn(name, names)
        # Every control a person can reach has a role and a name.
        for node in live:
            focusable = any(p["name"] == "focusable" and p["value"]["value"] for p in node.get("properties", []))
            if focusable or self.value(node, "role") == "button":
                self.assertNotIn(self.value(node, "role"), ("", "generic", "none"), node)
                self.assertNotEqual(self.value(node, "name").strip(), "", node)

        # The status row's words are still the row's text, where the model has them.
        self.assertEqual(self.screen()["rows"][24][:42], "Keys: PgDn PgUp Home End \u2191\u2193 (0-9) Esc:Exit")

    def test_each_page_is_announced_once(self):
        page = self.pages.write("announce", numbered(100))
        self.open(page)
        self.driver.execute_script(WATCH_SPOKEN)
        announced = lambda: self.driver.execute_script("return window.announced")
        self.assertEqual(self.driver.execute_script("return document.getElementById('spoken').textContent"), "",
                         "the first page is read where it stands, not announced as the page opens")
        self.type_dos_bytes([0, 0x51])
        self.settle(2, "waiting")
        self.assertEqual(announced(), [lines_from(25)])
        self.type_dos_bytes([ord("3"), ord("3")])  # the prompt, and a digit echoed in it
        self.assertIn("Page:", self.settle(4, "waiting")["rows"][24])
        self.assertEqual(announced(), [lines_from(25)], "the prompt's digits are not announced")
        self.type_dos_bytes([0x0D, 0, 0x47])
        self.settle(7, "waiting")
        self.assertEqual(announced(), [lines_from(25), lines_from(49), lines_from(1)])
        self.type_dos_bytes([0, 0x47])  # Home on the first page: nothing new to say
        self.settle(9, "waiting")
        self.assertEqual(len(announced()), 3)

    def test_keys_never_lose_the_focus(self):
        page = self.pages.write("focus", numbered(100))
        self.open(page)
        focused = lambda: self.driver.execute_script(FOCUSED)
        ActionChains(self.driver).send_keys(Keys.TAB).perform()  # 09h reaches the viewer too
        self.settle(1, "waiting")
        self.assertEqual(focused(), "PgDn", "the status row's first button is the first stop")
        self.driver.execute_script("document.activeElement.dataset.mark = 'kept'")
        still_the_same = lambda: self.driver.execute_script("return document.activeElement.dataset.mark === 'kept'")
        self.type_dos_bytes([0x0D])  # pressed as buttons are: PgDn's two bytes
        self.assertEqual(self.settle(3, "waiting")["rows"][0].rstrip(), "Line 25")
        # The prompt and the redrawn status row keep the button; Enter ends the number.
        self.type_dos_bytes([ord("3"), ord("3"), 0x0D])
        self.assertEqual(self.settle(6, "waiting")["rows"][0].rstrip(), "Line 49")
        self.assertTrue(still_the_same(), "the focused button outlived the status row's redrawing")
        # A click presses a word and leaves the focus where it was.
        self.driver.execute_script("document.querySelector('#screen button[data-word=Home]').click()")
        ActionChains(self.driver).click(self.driver.find_element("css selector", "#screen button[data-word=End]")).perform()
        self.assertEqual(self.settle(10, "waiting")["rows"][0].rstrip(), "Line 77")
        self.assertTrue(still_the_same())
        self.type_dos_bytes([0x1B])
        self.settle(11, "ended")
        self.assertEqual(focused(), "restart", "the ended run's buttons gone, Start again takes the focus")
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.assertEqual(self.settle(0, "waiting")["rows"][0].rstrip(), "Line 1")
        self.assertEqual(focused(), "pc", "Start again hidden, the viewer takes the focus")


class Switches(BrowserCase):
    """The command tail from the address, and the controls beside the screen."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.page = cls.pages.write("lines203", numbered(203))

    def switch(self, name):
        return next(s for s in expected()["switches"] if s["name"] == name)

    def open_tail(self, tail):
        return self.open(self.page, "?" + urllib.parse.quote(tail[1:], safe="/"))

    def test_tails_that_end_at_once_show_what_dos_shows(self):
        for name in ("usage", "upper-case F", "two blanks before /c"):
            with self.subTest(name):
                case = self.switch(name)
                self.open_tail(case["tail"])
                self.settle(0, "ended")
                self.assertScreen(case["screen"], name)

    def test_snow_safe_still_starts_the_viewer(self):
        case = self.switch("snow-safe")
        self.open_tail(case["tail"])
        self.type_dos_bytes(case["keys"])
        self.settle(len(case["keys"]), "waiting")
        self.assertScreen(case["screen"], "/c")

    def expected_print_view(self):
        return "\n".join("Line %d" % n for n in range(1, 204))

    def test_printing_asks_and_opens_the_print_view(self):
        case = self.switch("printer question")
        self.open_tail(case["tail"])
        self.assertScreen(case["screen"], "/h")
        self.driver.execute_script(STUB_PRINT)
        self.type_dos_bytes([ord("y")])
        self.settle(1, "ended")
        printed = self.driver.execute_script("return window.printed")
        self.assertEqual(printed, [{"text": self.expected_print_view()}])

        declined = self.switch("printer declined")
        self.open_tail(declined["tail"])
        self.driver.execute_script(STUB_PRINT)
        self.type_dos_bytes(declined["keys"])
        self.settle(1, "ended")
        self.assertScreen(declined["screen"], "/h, then n")
        self.assertEqual(self.driver.execute_script("return window.printed"), [])

    def test_print_control_prints_beside_the_viewer(self):
        self.open(self.page)
        self.driver.execute_script(STUB_PRINT)
        self.driver.find_element("id", "print").click()
        deadline = time.monotonic() + DEADLINE
        while not self.driver.execute_script("return window.printed.length") and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertEqual(self.driver.execute_script("return window.printed")[0]["text"], self.expected_print_view())
        shown = self.settle(0, "waiting")  # the viewer on screen goes on as it was
        self.assertEqual(shown["rows"][0].rstrip(), "Line 1")

    def download(self, start):
        directory = tempfile.mkdtemp(prefix="pagepak-download-", dir=self.pages.directory)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": directory})
        start()
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            names = os.listdir(directory)
            if names and not any(n.endswith(".crdownload") for n in names):
                break
            time.sleep(0.05)
        self.assertEqual(len(names), 1, names)
        with open(os.path.join(directory, names[0]), "rb") as f:
            return names[0], f.read()

    def test_export_downloads_the_bytes_the_native_export_writes(self):
        source = os.path.join(ARGS.fixtures, "manual203.txt")
        page = self.pages.write("manual", source=source)
        native = self.pages.write("manual-native", source=source, target="native")
        directory = tempfile.mkdtemp(dir=self.pages.directory)
        subprocess.run([native, "/f"], cwd=directory, check=True, stdin=subprocess.DEVNULL)
        [name] = os.listdir(directory)
        with open(os.path.join(directory, name), "rb") as f:
            exported = f.read()

        self.assertEqual(self.download(lambda: self.open(page, "?/f")), (name, exported))
        self.settle(0, "ended")
        self.open(page)
        self.assertEqual(self.download(lambda: self.driver.find_element("id", "save").click()), (name, exported))
        shown = self.settle(0, "waiting")
        self.assertFalse(shown["restart"], "saving leaves the viewer running")


class Network(BrowserCase):
    """Nothing fetched: from file:// and from a static web server."""

    performance_log = True

    def requests(self, document):
        """Every request made for the document at this address, its own load included."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent" and message["params"].get("documentURL") == document:
                urls.append(message["params"]["request"]["url"])
        return urls

    def use_the_viewer(self):
        self.type_dos_bytes([0, 0x51, 0, 0x4F, ord("3"), ord("2"), 0x0D])
        shown = self.settle(7, "waiting")
        self.assertEqual(shown["rows"][0].rstrip(), "Line 25")
        return shown

    def assertNothingFetched(self, url):
        self.assertEqual(self.requests(url), [url])
        self.assertEqual(self.driver.execute_script("return performance.getEntriesByType('resource').length"), 0)
        severe = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(severe, [], "no errors, no refusals by the policy")

    def test_from_file_fetches_nothing(self):
        page = self.pages.write("lines60", numbered(60))
        self.open(page)
        self.use_the_viewer()
        self.assertNothingFetched("file://" + page)
        policy = self.driver.execute_script(
            "return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
        self.assertTrue(policy.startswith("default-src 'none'; script-src 'sha256-"), policy)

    def test_from_a_static_web_server(self):
        page = self.pages.write("served", numbered(60))
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=self.pages.directory)
        handler.log_message = lambda *arguments: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            url = "http://127.0.0.1:%d/%s" % (server.server_address[1], os.path.basename(page))
            self.driver.get(url)
            self.settle(0, "waiting")
            self.use_the_viewer()
            self.assertNothingFetched(url)
        finally:
            server.shutdown()
            server.server_close()


# Where a button is, and whether a click at its middle reaches it (nothing lies over it).
BUTTON_PLACE = """
const button = arguments[0], box = button.getBoundingClientRect();
const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
return {box: [box.left, box.top, box.width, box.height], hit: hit === button || button.contains(hit)};
"""


# The page as print media lays it out: what shows (laid out, its content not skipped), in
# which colours, and the print copy's pages: each page's label and where it stands beside
# the page's first line, and the lines.
READ_PRINT = """
const shown = (id) => {
  const element = document.getElementById(id), style = element && getComputedStyle(element);
  return !!style && style.display !== 'none' && style.contentVisibility !== 'hidden';
};
const view = document.getElementById('paper');
return {
  print: matchMedia('print').matches,
  shown: ['pc', 'controls', 'reading', 'pad', 'paper'].filter(shown),
  colour: view && getComputedStyle(view).color, background: getComputedStyle(document.body).backgroundColor,
  pages: [...view?.querySelectorAll('section') ?? []].map((section) => {
    const label = section.firstElementChild.getBoundingClientRect(), text = section.children[1].getBoundingClientRect();
    return {label: section.firstElementChild.innerText, labelRight: label.right, labelTop: label.top,
            textLeft: text.left, textTop: text.top,
            lines: [...section.children].slice(1).flatMap((block) => block.innerText.replace(/\\n$/, '').split('\\n'))};
  }),
};
"""


class Printing(BrowserCase):
    """The browser's own Print (print media): the print copy, every line of the document once,
    in order and as it stands (prose is not joined on paper), black on white, without the
    screen, the controls and the reading view; each 24-line page's number in the margin
    beside its first line, at least two pages a sheet; the copy made when printing starts,
    not before."""

    def print_media(self, on):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print" if on else ""})

    def sheets(self, paper):
        pdf = base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", paper)["data"])
        return len(re.findall(rb"/Type\s*/Page[^s]", pdf))

    def test_print_media_lays_out_every_line_once_with_its_page_numbers(self):
        # (lines): one line; a page exactly; one line over; the 203 of the shared scripts.
        for count in (1, 24, 25, 203):
            with self.subTest(lines=count):
                page = self.pages.write("print%d" % count, "".join("Line %d gjpqy\n" % n for n in range(1, count + 1)))
                self.open(page)
                self.type_dos_bytes([0, 0x51])  # the viewer elsewhere than on page 1: all is printed all the same
                self.settle(2, "waiting")
                self.assertEqual(self.driver.execute_script("return document.querySelectorAll('section').length"), 0,
                                 "no print copy before printing")
                self.print_media(True)
                try:
                    # The copy is made as the page turns to print media.
                    self.until(lambda: self.driver.execute_script(READ_PRINT)["pages"], "no print copy for print media")
                    printed = self.driver.execute_script(READ_PRINT)
                finally:
                    self.print_media(False)
                self.assertTrue(printed["print"])
                self.assertEqual(printed["shown"], ["paper"], "the print copy alone, not the screen, the controls or the reading view")
                self.assertEqual((printed["colour"], printed["background"]), ("rgb(0, 0, 0)", "rgb(255, 255, 255)"))
                pages = printed["pages"]
                self.assertEqual([p["label"] for p in pages], ["Page %d" % n for n in range(1, len(pages) + 1)])
                self.assertEqual(len(pages), (count + 23) // 24)
                lines = [line for p in pages for line in p["lines"]]
                self.assertEqual(lines, ["Line %d gjpqy" % n for n in range(1, count + 1)], "every line once, in order")
                for p in pages:
                    self.assertLessEqual(p["labelRight"], p["textLeft"], "%s in the margin" % p["label"])
                    self.assertAlmostEqual(p["labelTop"], p["textTop"], delta=1, msg="%s beside its first line" % p["label"])
                for paper in ({"paperWidth": 8.27, "paperHeight": 11.69}, {"paperWidth": 8.5, "paperHeight": 11}):
                    self.assertLessEqual(self.sheets(paper), (len(pages) + 1) // 2, "two pages a sheet at least on %r" % paper)
                self.assertEqual(self.driver.execute_script(READ_PRINT)["shown"], ["pc", "controls"], "the screen again")

    def test_the_reading_view_prints_the_same_copy(self):
        page = self.pages.write("lines203", numbered(203))
        self.open(page)
        self.driver.find_element("id", "view").click()  # the reading view, as on a phone
        self.until(lambda: self.driver.execute_script(READ_PRINT)["shown"] == ["controls", "reading"], "no reading view")
        self.print_media(True)
        try:
            self.until(lambda: self.driver.execute_script(READ_PRINT)["pages"], "no print copy for print media")
            printed = self.driver.execute_script(READ_PRINT)
        finally:
            self.print_media(False)
        self.assertEqual(printed["shown"], ["paper"], "the print copy alone, not the reading view")
        self.assertEqual([line for p in printed["pages"] for line in p["lines"]], ["Line %d" % n for n in range(1, 204)])
        self.assertEqual(self.driver.execute_script(READ_PRINT)["shown"], ["controls", "reading"], "the reading view again")

    def test_the_gpl_prints_on_at_most_15_a4_sheets(self):
        if not os.path.exists(GPL_3):
            self.skipTest("no " + GPL_3)
        page = self.pages.write("gpl3", source=GPL_3)
        self.open(page)
        # printToPDF alone, as a reader's Print does it: the copy is made as printing starts.
        sheets = self.sheets({"paperWidth": 8.27, "paperHeight": 11.69})
        self.assertLessEqual(sheets, 15)
        self.assertEqual(self.driver.execute_script("return document.querySelectorAll('section').length"), 29)
        self.print_media(True)
        try:
            printed = self.driver.execute_script(READ_PRINT)
        finally:
            self.print_media(False)
        with open(GPL_3, encoding="utf-8") as f:
            lines = [line.rstrip() for line in f.read().splitlines()]
        self.assertEqual([line.rstrip() for p in printed["pages"] for line in p["lines"]], lines,
                         "every line once, in order, as it stands")
        # Back on screen the copy is out of sight, of find and of the accessibility tree (line
        # 407 is on page 17; the screen shows page 1).
        self.assertFalse(self.driver.execute_script("return window.find('Termination', true)"), "found in the print copy")
        names = [str(node.get("name", {}).get("value", ""))
                 for node in self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]]
        self.assertEqual([name for name in names if "Termination" in name], [], "the print copy in the accessibility tree")


class CodePages(BrowserCase):
    """A document in each code page: the screen, the reading view and the print copy show
    its text in its own letters (the fixtures hold one line each)."""

    def test_each_code_page_reads_in_its_letters(self):
        directory = os.path.join(ARGS.fixtures, "code_pages")
        for name in sorted(os.listdir(directory)):
            number = name.split(".")[0]
            with self.subTest(code_page=number):
                with open(os.path.join(directory, name), encoding="utf-8") as f:
                    text = f.read().rstrip("\n")
                page = self.pages.write("cp" + number, source=os.path.join(directory, name), extra=("--codepage", number))
                shown = self.open(page)
                self.assertEqual(shown["rows"][0].rstrip(), text)
                self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
                try:
                    self.until(lambda: self.driver.execute_script(READ_PRINT)["pages"], "the print copy is never made")
                    printed = self.driver.execute_script(READ_PRINT)
                finally:
                    self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
                self.assertEqual(printed["pages"][0]["lines"][0].rstrip(), text)
                self.driver.find_element("id", "view").click()  # the reading view in place of the screen
                read = "return document.getElementById('reading').textContent"
                self.until(lambda: text in self.driver.execute_script(read), "the reading view never shows the text")
                self.driver.find_element("id", "view").click()


class Addresses(BrowserCase):
    """The address's fragment names the page on screen (#p12): it starts there and follows
    the page; paging replaces the history's entry, a jump adds one, and the browser's Back
    returns from the jump."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.page = cls.pages.write("lines203", numbered(203))

    def at(self):
        return self.driver.execute_script("return [location.hash, document.getElementById('page').textContent]")

    def test_paging_replaces_the_entry_and_a_jump_adds_one(self):
        before = self.pages.write("before", numbered(3))
        self.open(before)
        self.open(self.page)
        self.assertEqual(self.at(), ["", "Page 1/9"], "no fragment until the page moves")
        length = self.driver.execute_script("return history.length")
        # (keys, keys read after them, top line, fragment, entries added by then): paging
        # (PgDn, Down, End, Home) replaces the address's page; a page number entered adds an
        # entry of the history.
        moves = [([0, 0x51], 2, 25, "#p2", 0), ([0, 0x50], 4, 26, "#p2", 0), ([0, 0x4F], 6, 180, "#p8", 0),
                 ([ord("3"), ord("4"), 0x0D], 9, 73, "#p4", 1), ([0, 0x47], 11, 1, "#p1", 1), ([0, 0x49], 13, 1, "#p1", 1)]
        for keys, read, top, fragment, added in moves:
            self.type_dos_bytes(keys)
            self.assertEqual(self.settle(read, "waiting")["rows"][0].rstrip(), "Line %d" % top)
            self.assertEqual(self.at(), [fragment, "Page %s/9" % fragment[2:]])
            self.assertEqual(self.driver.execute_script("return history.length"), length + added, fragment)
        # Back returns from the jump, to the page paged to before it; once more, it leaves.
        self.driver.execute_script("history.back()")
        self.until(lambda: self.screen()["rows"][0].rstrip() == "Line 169", "Back did not return from the jump")
        self.assertEqual(self.at()[0], "#p8")
        self.assertEqual(self.screen()["state"], "waiting")
        self.driver.execute_script("history.back()")
        self.until(lambda: self.driver.current_url == "file://" + before, "Back did not leave the document")
        self.driver.execute_script("history.forward()")
        self.until(lambda: self.driver.current_url.endswith("#p8") and self.screen()["state"] == "waiting"
                   and self.screen()["rows"][0].rstrip() == "Line 169", "Forward did not come back to page 8")

    def test_a_followed_link_to_a_page_is_a_jump(self):
        self.open(self.page)
        length = self.driver.execute_script("return history.length")
        self.driver.execute_script("""
            const link = document.body.appendChild(Object.assign(document.createElement('a'), {href: '#p5'}));
            link.click();
            link.remove();""")
        self.until(lambda: self.screen()["rows"][0].rstrip() == "Line 97", "the link did not go to page 5")
        read = self.screen()["keysRead"]
        self.type_dos_bytes([0, 0x51])
        self.assertEqual(self.settle(read + 2, "waiting")["rows"][0].rstrip(), "Line 121")
        self.assertEqual(self.at()[0], "#p6")
        self.assertEqual(self.driver.execute_script("return history.length"), length + 1, "the link's entry alone")
        self.driver.execute_script("history.back()")
        self.until(lambda: self.screen()["rows"][0].rstrip() == "Line 1", "Back did not return from the link")
        self.assertEqual(self.at()[0], "")

    def test_an_address_with_a_page_starts_there(self):
        # (address, top line shown, fragment then): pages, and fragments that name none.
        for address, top, fragment in (("#p3", 49, "#p3"), ("#p9", 193, "#p9"), ("#p1", 1, "#p1"), ("#p10", 1, "#p1"),
                                       ("#p0", 1, "#p1"), ("#p03", 1, "#p1"), ("#p3x", 1, "#p1"), ("#x", 1, "#p1"),
                                       ("#", 1, ""), ("?/c#p2", 25, "#p2")):
            with self.subTest(address):
                self.driver.get("about:blank")
                self.driver.get("file://" + self.page + address)
                self.until(lambda: self.screen()["state"] == "waiting" and self.screen()["rows"][0].rstrip() == "Line %d" % top,
                           "%s did not show line %d" % (address, top))
                self.assertEqual(self.at()[0], fragment)
                self.assertIn("Keys: PgDn", self.screen()["rows"][24], "the prompt has closed")
                self.assertTrue(self.screen()["cursor"]["hidden"])
                # The viewer goes on from there as from any page.
                read = self.screen()["keysRead"]
                self.type_dos_bytes([0, 0x49])
                self.assertEqual(self.settle(read + 2, "waiting")["rows"][0].rstrip(), "Line %d" % max(1, top - 24))

    def test_the_query_stays_the_command_line(self):
        case = next(s for s in expected()["switches"] if s["name"] == "printer question")
        self.driver.get("file://" + self.page + "?/h#p3")
        self.settle(0, "waiting")
        self.assertScreen(case["screen"], "?/h#p3: the printer question, unanswered")
        self.assertEqual(self.at()[0], "#p3")


class Zoom(BrowserCase):
    """The browser's zoom: the text grows with it (the reading view in the grid's place once
    the grid's text would be under 1 rem), nothing but a preformatted block scrolls sideways,
    and the grid, where the reader keeps it, has descenders never covered by the row below."""

    def zoom(self, zoom, width=1280, height=800):
        """The browser's zoom: as many device pixels a CSS pixel, the window as many fewer;
        the page has fitted itself once the frame after its resize is painted."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": round(width / zoom), "height": round(height / zoom), "deviceScaleFactor": zoom, "mobile": False})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        self.until(lambda: self.driver.execute_script("return innerWidth") == round(width / zoom), "the window never zoomed")
        self.driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def test_text_grows_with_zoom_and_reflows(self):
        if not os.path.exists(GPL_3):
            self.skipTest("no " + GPL_3)
        page = self.pages.write("gpl3", source=GPL_3)
        self.open(page)
        before = 0
        # (zoom, the reading view shown): 100 %, 200 %, 400 %; and 320 CSS px wide at 100 %.
        for zoom, width, reading in ((1, 1280, False), (2, 1280, True), (4, 1280, True), (1, 320, True)):
            with self.subTest(zoom=zoom, width=width):
                self.zoom(zoom, width)
                view = self.driver.execute_script(READ_READING)
                self.assertEqual(view["grid"]["hidden"], reading)
                self.assertEqual(view["reading"]["hidden"], not reading)
                size = view["fontSize" if reading else "gridFontSize"]
                self.assertGreaterEqual(size, 16, "at least 1 rem")
                if width == 1280:
                    self.assertGreater(size * zoom, before, "larger on the screen than at the zoom before")
                    before = size * zoom
                self.assertLessEqual(view["document"]["scrollWidth"], view["document"]["width"], "the page never scrolls sideways")
                if reading:
                    self.assertLessEqual(view["pages"]["scrollWidth"], view["pages"]["clientWidth"], "nor does the reading view")
                    self.assertGreaterEqual(view["status"]["top"], view["pages"]["bottom"] - 0.5, "the status row covers no line")
                    self.assertEqual(view["wide"], [], "what is wider than the view scrolls in a box of its own")

    def test_rows_hold_the_font_at_every_zoom(self):
        page = self.pages.write("descenders", "".join("gjpqy %d \u2502\u2551 \u00c9g\n" % n for n in range(1, 30)))
        self.open(page)
        for _ in range(2):  # the reading view, then the grid: the reader's choice, whatever the size
            self.driver.find_element("id", "view").click()
        for zoom in (0.5, 1, 1.75, 3):
            with self.subTest(zoom=zoom):
                # The browser's zoom: as many device pixels a CSS pixel, the window as many fewer.
                before = self.driver.execute_script("return document.getElementById('screen').style.fontSize")
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": round(1280 / zoom), "height": round(800 / zoom), "deviceScaleFactor": zoom, "mobile": False})
                self.until(lambda: self.driver.execute_script("return document.getElementById('screen').style.fontSize") != before,
                           "the grid never fitted the zoomed window")
                rows = self.driver.execute_script(READ_ROW_BOXES)
                self.assertEqual(len(rows), 25)
                for row, (box, following) in enumerate(zip(rows, rows[1:])):
                    self.assertGreaterEqual(box["bottom"] - box["top"], box["font"] - 0.01,
                                            "row %d at %s: as tall as ascent and descent" % (row, zoom))
                    self.assertLessEqual(box["bottom"], following["top"] + 0.01, "row %d overlaps the next" % row)
                    self.assertGreaterEqual(box["glyphTop"], box["top"] - 0.01, "row %d: its text inside it" % row)
                    self.assertLessEqual(box["glyphBottom"], box["bottom"] + 0.01, "row %d: its text inside it" % row)
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


# Each row of the grid: the box its runs' backgrounds fill (the status row's words reach
# up into the row above, to be large enough to tap, their backgrounds do not), the box of its text (the font's
# ascent and descent as laid out) and the font's ascent and descent as a canvas measures them.
READ_ROW_BOXES = """
const grid = document.getElementById('screen'), context = document.createElement('canvas').getContext('2d');
const style = getComputedStyle(grid);
context.font = style.fontSize + ' ' + style.fontFamily;
const metrics = context.measureText('gjpqy\u00c9\u2502');
// A run's background: its content box where the background is clipped to it.
const background = (run) => {
  const box = run.getBoundingClientRect(), style = getComputedStyle(run);
  return style.backgroundClip !== 'content-box' ? box
    : {top: box.top + parseFloat(style.paddingTop), bottom: box.bottom - parseFloat(style.paddingBottom)};
};
return [...grid.children].map((row) => {
  const runs = [...row.children].map(background);
  const range = document.createRange();
  range.selectNodeContents(row.firstElementChild.firstChild);
  const text = range.getBoundingClientRect();
  return {top: Math.min(...runs.map((r) => r.top)), bottom: Math.max(...runs.map((r) => r.bottom)),
          glyphTop: text.top, glyphBottom: text.bottom,
          font: metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent};
});
"""


class Phone(BrowserCase):
    """A phone-sized window with touch: the grid fits, swipes turn pages, the status row's
    words and the number pad act as keys."""

    mobile = True

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def swipe(self, x, y_from, y_to):
        self.touch("touchStart", x, y_from)
        for step in range(1, 6):
            self.touch("touchMove", x, y_from + (y_to - y_from) * step / 5)
        self.touch("touchEnd", x, y_to)

    def tap(self, x, y):
        self.driver.execute_cdp_cmd("Input.synthesizeTapGesture", {"x": x, "y": y, "gestureSourceType": "touch"})

    def cell_centre(self, row, column):
        box = self.driver.execute_script("return document.getElementById('screen').getBoundingClientRect().toJSON()")
        return box["left"] + (column + 0.5) * box["width"] / 80, box["top"] + (row + 0.5) * box["height"] / 25

    def test_the_grid_fits_and_touch_works_the_viewer(self):
        page = self.pages.write("lines203", numbered(203))
        self.open(page)
        self.driver.find_element("id", "view").click()  # from the reading view to the 80 x 25 screen
        fit = self.driver.execute_script("""
            const box = document.getElementById('screen').getBoundingClientRect(), page = document.scrollingElement;
            return {box: box.toJSON(), width: innerWidth, height: innerHeight,
                    scrollWidth: page.scrollWidth, scrollHeight: page.scrollHeight};""")
        self.assertEqual(fit["width"], 390)
        self.assertGreaterEqual(fit["box"]["left"], 0)
        self.assertLessEqual(fit["box"]["right"], fit["width"])
        self.assertLessEqual(fit["box"]["bottom"], fit["height"])
        self.assertGreater(fit["box"]["width"], 0.9 * fit["width"], "the grid takes the window's width")
        self.assertLessEqual(fit["scrollWidth"], fit["width"], "no scrolling sideways")
        self.assertLessEqual(fit["scrollHeight"], fit["height"], "no scrolling down")

        x, y = self.cell_centre(12, 40)
        self.swipe(x, y + 60, y - 60)  # up: the next page
        self.assertEqual(self.settle(2, "waiting")["rows"][0].rstrip(), "Line 25")
        self.swipe(x, y - 60, y + 60)  # down: the page before
        self.assertEqual(self.settle(4, "waiting")["rows"][0].rstrip(), "Line 1")

        self.tap(*self.cell_centre(24, 7))  # "PgDn"
        self.assertEqual(self.settle(6, "waiting")["rows"][0].rstrip(), "Line 25")
        self.tap(*self.cell_centre(24, 21))  # "End"
        self.assertEqual(self.settle(8, "waiting")["rows"][0].rstrip(), "Line 180")

        self.tap(*self.cell_centre(24, 30))  # "(0-9)": the pad, and the prompt opened by a digit
        shown = self.settle(9, "waiting")
        self.assertIn("Page:", shown["rows"][24])
        self.assertFalse(self.driver.find_element("id", "pad").get_attribute("hidden"))
        for read, label in ((10, "3"), (11, "Enter")):  # the pad's keys are buttons, pressed as buttons are
            button = self.driver.find_element("xpath", "//div[@id='pad']/button[text()='%s']" % label)
            # The pad must be where a press at its middle lands on the button. The press is
            # the button's own click(): WebDriver's mouse click right after a touch gesture
            # was lost now and then on a loaded machine, and a synthesized tap gives a
            # button no click at all in headless Chromium (seen on a bare page too).
            deadline = time.monotonic() + DEADLINE
            while not self.driver.execute_script(BUTTON_PLACE, button)["hit"]:
                self.assertLess(time.monotonic(), deadline, "the pad's %s is not where it is shown" % label)
                time.sleep(0.05)
            self.driver.execute_script("arguments[0].click()", button)
            shown = self.settle(read, "waiting")
        self.assertEqual(shown["rows"][0].rstrip(), "Line 49")
        self.assertNotIn("Page:", shown["rows"][24])
        self.assertTrue(self.driver.find_element("id", "pad").get_attribute("hidden"), "the pad closes with the prompt")

        self.tap(*self.cell_centre(24, 37))  # "Esc:Exit"
        self.settle(12, "ended")

    def set_window(self, width, height):
        """Another phone's window for the page open, until the test ends; the page has fitted
        itself to it once the frame after its resize is painted."""
        metrics = lambda width, height: {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True}
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics(width, height))
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setDeviceMetricsOverride", metrics(390, 844))
        self.until(lambda: self.driver.execute_script("return [innerWidth, innerHeight]") == [width, height],
                   "the window never became %d x %d" % (width, height))
        self.driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def test_portrait_phones_get_the_whole_document_to_scroll(self):
        # Paragraphs of lines near 80 columns, which no phone shows whole at 1 rem, and a
        # box's edge, which keeps its line.
        source = os.path.join(self.pages.directory, "wide.txt")
        with open(source, "w", encoding="utf-8") as f:
            for n in range(1, 73):
                f.write("" if n % 6 == 0 else "Line %d %s\n" % (n, " ".join(["gjpqy"] * 11)))
                if n % 6 == 0:
                    f.write("\n")
            f.write("\u2554" + "\u2550" * 78 + "\u2557\n")
        page = self.pages.write("wide", source=source)
        for width, height in ((390, 844), (360, 740)):
            with self.subTest("%d x %d" % (width, height)):
                self.open(page)
                self.set_window(width, height)
                length = self.driver.execute_script("return history.length")
                view = self.driver.execute_script(READ_READING)
                self.assertFalse(view["reading"]["hidden"], "the reading view stands in the grid's place")
                self.assertTrue(view["grid"]["hidden"])
                self.assertGreaterEqual(view["fontSize"], 16)
                self.assertEqual(view["pages"]["labels"], ["Page 1", "Page 2", "Page 3", "Page 4"], "the whole document")
                self.assertGreaterEqual(view["paragraphs"], 12, "its prose flows to the width")
                self.assertLessEqual(view["pages"]["scrollWidth"], view["pages"]["clientWidth"], "no paragraph runs past the edge")
                self.assertLessEqual(view["document"]["scrollWidth"], width)
                self.assertLessEqual(view["box"]["right"], width)
                self.assertLess(view["box"]["top"], 16, "the view starts at the top")
                self.assertLessEqual(view["controls"]["top"] - view["box"]["bottom"], 16, "and ends at the controls")
                self.assertGreaterEqual(view["box"]["height"], 0.6 * height, "the whole height")
                self.assertTrue(view["status"]["text"].startswith("Keys: PgDn PgUp"), view["status"])
                self.assertGreaterEqual(view["status"]["top"], view["pages"]["bottom"] - 0.5, "the status row covers no line")
                self.assertLessEqual(view["status"]["bottom"], view["controls"]["top"])

                # Scrolling to a page takes the viewer there, the address in place.
                self.driver.execute_script(
                    "const pages = document.querySelector('.pages'); pages.scrollTop = pages.children[2].offsetTop")
                self.until(lambda: self.screen()["rows"][0].startswith("Line 49 "), "the viewer did not follow to page 3")
                self.until(lambda: self.driver.execute_script("return location.hash") == "#p3", "the address did not follow")
                self.assertEqual(self.driver.execute_script("return history.length"), length, "scrolling adds no entry")
                # The keys move the viewer, and the view follows it.
                read = self.screen()["keysRead"]
                self.tap_element("pgup")
                self.assertTrue(self.settle(read + 2, "waiting")["rows"][0].startswith("Line 25 "))
                self.until(lambda: self.driver.execute_script(
                    "const pages = document.querySelector('.pages'); return pages.scrollTop === pages.children[1].offsetTop"),
                           "the view did not scroll to page 2")

                # The 80 x 25 screen is one tap away, kept as the page turns and when it is
                # loaded again, and back.
                self.tap_element("view")
                self.assertFalse(self.driver.execute_script(READ_READING)["grid"]["hidden"])
                read = self.screen()["keysRead"]
                self.tap_element("pgdn")
                self.settle(read + 2, "waiting")
                self.driver.refresh()
                self.until(lambda: self.screen()["state"] == "waiting" and self.screen()["rows"][0].startswith("Line 49 "),
                           "the page loaded again is not on page 3")
                self.assertFalse(self.driver.execute_script(READ_READING)["grid"]["hidden"], "the reader's choice kept")
                self.tap_element("view")
                self.assertTrue(self.driver.execute_script(READ_READING)["grid"]["hidden"])

    def tap_element(self, id):
        """A finger put down on the element and lifted: a tap, which a button takes as a click."""
        box = self.driver.execute_script("return document.getElementById(arguments[0]).getBoundingClientRect().toJSON()", id)
        self.touch("touchStart", box["left"] + box["width"] / 2, box["top"] + box["height"] / 2)
        self.touch("touchEnd", 0, 0)

    def test_the_controls_are_buttons_a_thumb_reaches(self):
        page = self.pages.write("lines203", numbered(203))
        self.open(page)
        buttons = self.driver.execute_script("""
            return ['view', 'save', 'print', 'leave', 'home', 'end', 'page', 'pgup', 'pgdn'].map((id) => {
              const element = document.getElementById(id), box = element.getBoundingClientRect();
              return {id, tag: element.tagName, text: element.textContent, box: box.toJSON(), height: innerHeight};
            });""")
        for button in buttons:
            with self.subTest(button["id"]):
                self.assertEqual(button["tag"], "BUTTON")
                self.assertTrue(button["text"].strip(), "a visible name")
                self.assertGreaterEqual(button["box"]["width"], 44)
                self.assertGreaterEqual(button["box"]["height"], 44)
                self.assertGreater(button["box"]["top"], 0.75 * button["height"], "in the bottom quarter")
                self.assertLessEqual(button["box"]["bottom"], button["height"])
        self.assertEqual(self.driver.find_element("id", "page").text, "Page 1/9")
        # Each button is the key it names: (taps, keys read then, the top line then).
        for id, read, top in (("pgdn", 2, 25), ("pgdn", 4, 49), ("pgup", 6, 25), ("end", 8, 180), ("home", 10, 1)):
            with self.subTest(id):
                self.tap_element(id)
                self.assertEqual(self.settle(read, "waiting")["rows"][0].rstrip(), "Line %d" % top)
        self.tap_element("page")  # the page prompt and the number pad
        shown = self.settle(11, "waiting")
        self.assertIn("Page:", shown["rows"][24])
        pad = self.driver.execute_script("""
            return [...document.querySelectorAll('#pad button')].map((b) => ({text: b.textContent,
              box: b.getBoundingClientRect().toJSON(), fits: b.scrollWidth <= b.clientWidth}));""")
        for key in pad:
            self.assertGreaterEqual(key["box"]["width"], 44, key)
            self.assertGreaterEqual(key["box"]["height"], 44, key)
            self.assertTrue(key["fits"], "the label fits its key: %r" % key)
        status = self.driver.execute_script(READ_READING)["status"]
        self.assertLessEqual(status["bottom"], min(key["box"]["top"] for key in pad), "the prompt stays in sight")
        for read, label in ((12, "7"), (13, "Enter")):
            box = self.driver.find_element("xpath", "//div[@id='pad']/button[text()='%s']" % label).rect
            self.touch("touchStart", box["x"] + box["width"] / 2, box["y"] + box["height"] / 2)
            self.touch("touchEnd", 0, 0)
            shown = self.settle(read, "waiting")
        self.assertEqual(shown["rows"][0].rstrip(), "Line 145")
        self.assertEqual(self.driver.find_element("id", "page").text, "Page 7/9")
        self.tap_element("leave")
        self.assertTrue(self.settle(14, "ended")["restart"])
        self.tap_element("restart")
        self.assertEqual(self.settle(0, "waiting")["rows"][0].rstrip(), "Line 1", "a new run, from the start")
        self.assertEqual(self.driver.execute_script("return location.hash"), "#p1")

    def test_pinch_zoom_stays_on(self):
        # Headless Chromium does not zoom for a synthesized pinch, so the page is held to what
        # would stop one: the viewport's limits, and a touch-action without pinch-zoom on the
        # views or anything around them.
        page = self.pages.write("lines30", numbered(30))
        self.open(page)
        for tap in (False, True):  # the reading view, then the 80 x 25 screen
            if tap:
                self.tap_element("view")
            found = self.driver.execute_script("""
                const chain = (element) => element ? [getComputedStyle(element).touchAction, ...chain(element.parentElement)] : [];
                return {viewport: document.querySelector('meta[name=viewport]').content,
                        actions: [...chain(document.getElementById('reading')), ...chain(document.getElementById('screen'))]};""")
            self.assertNotRegex(found["viewport"], r"user-scalable\s*=\s*(no|0)|maximum-scale")
            for action in found["actions"]:
                self.assertTrue(action == "auto" or "pinch-zoom" in action or action == "manipulation", found["actions"])

    def test_landscape_reads_beside_the_controls(self):
        # On its side a phone's grid would be under 1 rem: the reading view, the controls beside it.
        page = self.pages.write("lines203", numbered(203))
        self.open(page)
        self.set_window(844, 390)
        view = self.driver.execute_script(READ_READING)
        self.assertFalse(view["reading"]["hidden"])
        self.assertTrue(view["grid"]["hidden"])
        self.assertGreaterEqual(view["fontSize"], 16)
        self.assertLessEqual(view["reading"]["right"], view["controls"]["left"])
        self.assertLessEqual(view["controls"]["bottom"], 390)


# The reading view beside the grid: where each stands, what it shows, the status row's
# place, and what scrolls sideways.
READ_READING = """
const reading = document.getElementById('reading'), grid = document.getElementById('screen');
const pages = reading.querySelector('.pages'), status = reading.querySelector('.status');
const box = (element) => ({...element.getBoundingClientRect().toJSON(), hidden: element.closest('[hidden]') !== null});
const blocks = pages ? [...pages.querySelectorAll('section > :not(h2)')] : [];
return {
  reading: box(reading), grid: box(grid), box: reading.getBoundingClientRect().toJSON(),
  controls: document.getElementById('controls').getBoundingClientRect().toJSON(),
  fontSize: parseFloat(getComputedStyle(reading).fontSize), gridFontSize: parseFloat(getComputedStyle(grid).fontSize),
  rows: [...grid.children].map((row) => row.textContent.trimEnd()),
  document: {scrollWidth: document.scrollingElement.scrollWidth, width: innerWidth},
  pages: pages && {...box(pages), scrollWidth: pages.scrollWidth, clientWidth: pages.clientWidth,
                   scrollHeight: pages.scrollHeight, clientHeight: pages.clientHeight, scrollTop: pages.scrollTop,
                   labels: [...pages.querySelectorAll('h2')].map((label) => label.textContent)},
  paragraphs: blocks.filter((block) => block.tagName === 'P').length,
  wide: blocks.filter((block) => block.scrollWidth > block.clientWidth + 1 &&
                                 !['auto', 'scroll'].includes(getComputedStyle(block).overflowX)).map((block) => block.textContent),
  scrollsInItsBox: blocks.filter((block) => block.scrollWidth > block.clientWidth + 1).length,
  status: {text: status.textContent, top: status.getBoundingClientRect().top, bottom: status.getBoundingClientRect().bottom},
};
"""

# Every control in sight, and whether some square of 24 x 24 px inside it is its own for a
# pointer: at its corners and its middle, nothing else (a neighbour reaching over it) is hit.
READ_TARGETS = """
const own = (button, left, top) => [[0.5, 0.5], [23.5, 0.5], [0.5, 23.5], [23.5, 23.5], [12, 12]].every(([x, y]) => {
  const hit = document.elementFromPoint(left + x, top + y);
  return hit === button || button.contains(hit);
});
return [...document.querySelectorAll('#screen button, #controls button')].filter((b) => b.offsetParent).map((button) => {
  const box = button.getBoundingClientRect(), xs = [box.left, box.right - 24], ys = [box.top, box.bottom - 24];
  return {name: button.textContent, width: box.width, height: box.height,
          own: xs.some((left) => ys.some((top) => own(button, left, top)))};
});
"""


class Reading(BrowserCase):
    """The document as a whole: the browser's find in the reading view, the page following
    it; every control a target of 24 x 24 px at least; the wheel on the screen."""

    def window(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        self.until(lambda: self.driver.execute_script("return innerWidth") == width, "the window never became %d wide" % width)
        self.driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def test_find_finds_any_line_and_the_page_follows(self):
        if not os.path.exists(GPL_3):
            self.skipTest("no " + GPL_3)
        with open(GPL_3, encoding="utf-8") as f:
            lines = f.read().split("\n")
        page = self.pages.write("gpl3", source=GPL_3)
        self.open(page)
        self.driver.find_element("id", "view").click()
        # (what is looked for, the page it stands on): line 407, and the last line.
        for text, number in (("Termination", 17), ("why-not-lgpl.html", 29)):
            with self.subTest(text):
                found = self.driver.execute_script(
                    "return [window.find(arguments[0], true), getSelection().anchorNode?.parentElement"
                    ".closest('section')?.firstElementChild.textContent]", text)
                self.assertEqual(found, [True, "Page %d" % number])
                # window.find selects without scrolling (the find bar scrolls to what it found):
                # the match scrolled to the top, as a reader would, takes the page there.
                self.driver.execute_script("getSelection().anchorNode.parentElement.scrollIntoView()")
                self.until(lambda: self.driver.execute_script("return location.hash") == "#p%d" % number,
                           "the address did not follow the find to page %d" % number)
                top = lines[(number - 1) * 24].rstrip()
                self.until(lambda: self.screen()["rows"][0].rstrip() == top, "the viewer did not go to page %d" % number)

    def test_every_control_is_24_px_square_at_least(self):
        page = self.pages.write("lines203", numbered(203))
        self.open(page)
        # (window, the view): the grid large; the grid as small as it is shown (its text at
        # 1 rem); the reading view 320 px wide.
        for width, height, reading in ((1280, 800, False), (800, 600, False), (320, 640, True)):
            with self.subTest("%d x %d" % (width, height)):
                self.window(width, height)
                self.assertEqual(self.driver.execute_script("return document.getElementById('pc').hidden"), reading)
                targets = self.driver.execute_script(READ_TARGETS)
                self.assertGreaterEqual(len(targets), 7 if reading else 15, targets)
                for target in targets:
                    self.assertGreaterEqual(target["width"], 24, target)
                    self.assertGreaterEqual(target["height"], 24, target)
                    self.assertTrue(target["own"], "no square of 24 x 24 px its own: %r" % target)

    def test_the_wheel_moves_three_lines_a_notch(self):
        page = self.pages.write("lines203", numbered(203))
        self.open(page)
        box = self.driver.execute_script("return document.getElementById('screen').getBoundingClientRect().toJSON()")
        x, y = box["left"] + box["width"] / 2, box["top"] + box["height"] / 2

        def wheel(delta):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent",
                                        {"type": "mouseWheel", "x": x, "y": y, "deltaX": 0, "deltaY": delta})

        # (wheel steps, keys read then, top line then): a notch down; a trackpad's four small
        # steps, which make a line; a notch up.
        for steps, read, top in (([100], 6, 4), ([10] * 4, 8, 5), ([-100], 14, 2)):
            for delta in steps:
                wheel(delta)
            self.assertEqual(self.settle(read, "waiting")["rows"][0].rstrip(), "Line %d" % top, steps)
        self.assertEqual(self.driver.execute_script("return [scrollX, scrollY, document.scrollingElement.scrollTop]"),
                         [0, 0, 0], "the page itself never scrolls")


# Counts the page's calls that would compile or start the module.
COUNT_MODULE_CALLS = """
window.moduleCalls = 0;
for (const name of ['compile', 'instantiate']) {
  const original = WebAssembly[name];
  WebAssembly[name] = function (...args) { window.moduleCalls++; return original.apply(this, args); };
}
"""

# Resolves once the page's event loop has turned a few times, a frame drawn in each turn:
# what the events before it set going has run by then.
DRAIN_EVENTS = """
const done = arguments[arguments.length - 1];
let turns = 3;
const turn = () => (turns-- > 0 ? setTimeout(() => requestAnimationFrame(turn), 0) : done());
turn();
"""

READ_REFUSAL = """
const screen = document.getElementById('screen');
const control = (id) => {
  const button = document.getElementById(id);
  return !button ? 'absent' : button.disabled ? 'disabled' : button.hidden ? 'hidden' : 'on';
};
return {
  loaded: document.readyState === 'complete',
  state: document.body.dataset.state,
  keysRead: document.body.dataset.keysRead,
  text: screen.textContent,
  spoken: document.querySelector('[role=alert]')?.textContent ?? document.getElementById('spoken')?.textContent,
  colour: getComputedStyle(screen).color,
  background: getComputedStyle(document.body).backgroundColor,
  restart: control('restart') === 'on',
  controls: ['save', 'print', 'restart'].map(control),
  moduleCalls: window.moduleCalls,
  printed: window.printed,
};
"""

# The page's document element: the header's base64, then the records, one a line.
DOCUMENT_ELEMENT = re.compile(r'( data-header=")([^"]*)(">)(.*?)(</div>)', re.S)

NAME_AT, NAME_SIZE = 8, 13


def set_name(header, name):
    header[NAME_AT:NAME_AT + NAME_SIZE] = name.ljust(NAME_SIZE, b"\0")


def device(name):
    return ("an export name that is the DOS device " + name.decode(), lambda h, r: set_name(h, name),
            'the export file name "%s" is a DOS device, not a file' % name.decode())


# Damage done to a sound three-line page ("Line 1" to "Line 3", export name SOUND_F.TXT)
# beyond the shared table (tests/format/block_damage.h, which the Damaged tests read from
# block_damages.json), and the words the check must then show: what only a page's lines
# and its checks of names can hold. Each works on the header's bytes and the list of lines.
DAMAGES = [
    # 336 characters: a length byte taken modulo 256 would be 80 and pass.
    ("a record of 336 characters", lambda h, r: r.__setitem__(1, "x" * 336), "line 2 has length 336 (must be 1 to 80)"),
    ("an export name with a control byte", lambda h, r: set_name(h, b"A\x01\xff.TXT"),
     'the export file name "A\\x01\\xFF.TXT" is not a bare DOS 8.3 name'),
    ("a lower-case export name", lambda h, r: set_name(h, b"sound.txt"),
     'the export file name "sound.txt" is not a bare DOS 8.3 name'),
    ("an extension of four characters", lambda h, r: set_name(h, b"SOUND.TEXT"),
     'the export file name "SOUND.TEXT" is not a bare DOS 8.3 name'),
    device(b"CON.TXT"), device(b"PRN"), device(b"AUX.DOC"), device(b"NUL.TXT"), device(b"COM1"),
    device(b"LPT9.TXT"), device(b"CLOCK$"), device(b"con.txt"),
    device(b"COM0.TXT"), device(b"LPT0"), device(b"CONIN$"), device(b"CONOUT$"),
    ("a header one byte short", lambda h, r: h.pop(), "the header is 20 bytes (must be 21)"),
]


def replaced_by(header, lines):
    """A change that gives the page this header's bytes and these lines."""
    def apply(h, r):
        h[:] = bytes(header)
        r[:] = lines
    return apply

# What the page shows in the screen's place until its script has checked everything: all
# that a page cut short, or one whose script does not run, can show.
NOT_STARTED = ("This page did not start: it needs JavaScript and WebAssembly in a recent\n"
               "browser, or it is incomplete or damaged: rebuild it with pagepak.")


def cut_at(marker, past=0):
    """The page cut short where marker starts, or past characters beyond that."""
    return lambda page: page[:page.index(marker) + past]


def module_changed(change):
    """The page with its module's base64 (and perhaps its digest) changed by change."""
    def apply(page):
        match = re.search(r'data-module="([^"]*)"( data-digest="([^"]*)")?', page)
        module, digest = change(match.group(1), match.group(3))
        element = 'data-module="%s"' % module + (' data-digest="%s"' % digest if match.group(2) else "")
        return page[:match.start()] + element + page[match.end():]
    return apply


def one_base64_character_changed(module, digest):
    at = len(module) // 2
    return module[:at] + ("B" if module[at] == "A" else "A") + module[at + 1:], digest


def an_import_renamed(module, digest):
    """The module with an import the page does not give, and the digest made to match: the
    page carries it as raw DEFLATE, and the digest is of that stream."""
    renamed = zlib.decompress(base64.b64decode(module), -15).replace(b"dosExit", b"dosExiT", 1)
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(renamed) + packer.flush()
    return base64.b64encode(packed).decode(), "%08x" % zlib.crc32(packed)


def a_stream_cut_short(module, digest):
    """The module's DEFLATE stream without its last 100 bytes, and the digest made to match."""
    cut = base64.b64decode(module)[:-100]
    return base64.b64encode(cut).decode(), "%08x" % zlib.crc32(cut)


def script_changed(page):
    at = page.index("<script>") + 100
    return page[:at] + ("x" if page[at] != "x" else "y") + page[at + 1:]


def replaced(old, new):
    """The page with the first old changed to new."""
    return lambda page: page.replace(old, new, 1)


def line_holding(character):
    return lambda h, r: r.__setitem__(1, "Line " + character)


# Pages cut short or damaged as copies and transfers damage them, and lines that no page
# of pagepak's holds: none may run. Each: what, how the sound page's text is changed (or,
# for lines, how its header and lines are), what the screen then says (None: the page's own
# text, which a page whose script never runs keeps), whether --info must refuse it too.
BROKEN_PAGES = [
    ("cut after the screen's text", cut_at("</pre>", len("</pre>")), None, True),
    ("cut inside the title", cut_at("<title>", len("<title>") + 2), None, True),
    ("cut inside the style sheet", cut_at("<style>", 500), None, True),
    ("cut inside the module", cut_at('data-module="', 100), None, True),
    ("cut inside the lines", cut_at("Line 2"), None, True),
    ("cut before the script", cut_at("<script>"), None, True),
    ("cut inside the script", cut_at("<script>", 2000), None, True),
    ("cut inside the script's end tag", cut_at("</script>", len("</script")), None, True),
    ("one character of the script changed", script_changed, None, True),
    ("one base64 character of the module changed", module_changed(one_base64_character_changed),
     "the viewer module does not match its digest", True),
    # A module the digest vouches for that still cannot start: --info checks the digest only.
    ("a module whose import the page does not give", module_changed(an_import_renamed),
     "the viewer module cannot start", False),
    ("a module stream cut short, the digest made to match", module_changed(a_stream_cut_short),
     "the viewer module cannot start", False),
    # What the page checks of its own parts, in the words --info uses for them.
    ("'wasm-unsafe-eval' damaged", replaced("'wasm-unsafe-eval'", "'wasm-unsafe-evaI'"),
     "its Content-Security-Policy does not allow 'wasm-unsafe-eval'", True),
    ('id="screen" damaged', replaced('id="screen"', 'id="scrEen"'), 'its element "screen" is missing', True),
    ('id="save" damaged', replaced('id="save"', 'id="sav"'), 'its element "save" is missing', True),
    ("a line holding U+0100", line_holding("\u0100"), "U+0100 at line 2 column 6 has no code page 437 form", True),
    ("a line holding U+FFFD", line_holding("\ufffd"), "U+FFFD at line 2 column 6 has no code page 437 form", True),
    ("a line holding an emoji", line_holding("\U0001F600"), "U+1F600 at line 2 column 6 has no code page 437 form",
     True),
]

# Names beside the device names that are files all the same: the viewer starts.
NEAR_DEVICES = [b"COM10.TXT", b"LPT10", b"CONIN.TXT", b"CONSOLE.TXT", b"NULL", b"CLOCK", b"AUXX.DOC", b"PRN1"]


class DamagedPages(BrowserCase):
    """The sound page, changed, opened and read as its checks leave it."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_MODULE_CALLS})
        with open(cls.pages.write("sound", numbered(3)), encoding="utf-8") as f:
            cls.sound = f.read()

    def sound_block(self):
        """The sound page's document element, its header's bytes and its lines."""
        match = DOCUMENT_ELEMENT.search(self.sound)
        return match, bytearray(base64.b64decode(match.group(2))), html.unescape(match.group(4)).split("\n")

    def page_with(self, name, change=None, header_text=None, page_change=None):
        """The sound page with its header and lines changed, or its text by page_change."""
        if page_change:
            path = os.path.join(self.pages.directory, name + ".html")
            with open(path, "w", encoding="utf-8") as f:
                f.write(page_change(self.sound))
            return path
        match, header, lines = self.sound_block()
        if change:
            change(header, lines)
        if header_text is None:
            header_text = base64.b64encode(bytes(header)).decode()
        text = html.escape("\n".join(lines), quote=False)
        element = match.group(1) + header_text + match.group(3) + text + match.group(5)
        path = os.path.join(self.pages.directory, name + ".html")
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.sound[:match.start()] + element + self.sound[match.end():])
        return path

    def refusal(self, page):
        self.driver.get_log("browser")  # what earlier pages logged
        self.driver.get("file://" + page)
        self.driver.execute_script(STUB_PRINT)
        # The script marks the page as starting as soon as it runs; a page loaded without
        # that mark never ran it and stays as it is.
        deadline = time.monotonic() + DEADLINE
        while True:
            shown = self.driver.execute_script(READ_REFUSAL)
            settled = shown["state"] not in (None, "starting") or (shown["loaded"] and shown["state"] is None)
            if settled or time.monotonic() > deadline:
                return shown
            time.sleep(0.01)

    def assertRefused(self, page, message):
        shown = self.refusal(page)
        self.assertEqual(shown["state"], "damaged")
        self.assertEqual(shown["text"], "damaged document: " + message + "; rebuild the file with pagepak")
        self.assertEqual(shown["spoken"], shown["text"], "screen readers get the message")
        self.assertNotEqual(shown["colour"], shown["background"], "the message can be seen")
        self.assertNotIn("on", shown["controls"], "Save, Print and Start again are off")
        # Keys, and the controls pressed all the same, run nothing.
        self.type_dos_bytes([0, 0x51, 0x1B])
        self.driver.execute_script("document.getElementById('save')?.click(); document.getElementById('print')?.click()")
        self.driver.execute_async_script(DRAIN_EVENTS)
        shown = self.driver.execute_script(READ_REFUSAL)
        self.assertEqual(shown["moduleCalls"], 0, "the module is neither compiled nor started")
        self.assertIsNone(shown["keysRead"], "no program read a key")
        self.assertEqual(shown["printed"], [])
        self.assertFalse(shown["restart"])
        self.assertEqual(shown["text"], "damaged document: " + message + "; rebuild the file with pagepak")
        severe = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(severe, [], "the page raises no error")


class Damaged(DamagedPages):
    """A page whose block is damaged shows what is wrong and starts nothing."""

    def test_cut_or_damaged_pages_start_nothing(self):
        for index, (what, change, message, info) in enumerate(BROKEN_PAGES):
            with self.subTest(what):
                if what.startswith("a line"):
                    page = self.page_with("broken%d" % index, change)
                else:
                    page = self.page_with("broken%d" % index, page_change=change)
                shown = self.refusal(page)
                if message is None:
                    self.assertIsNone(shown["state"], "the script never ran")
                    self.assertEqual(shown["text"], NOT_STARTED)
                else:
                    self.assertEqual(shown["state"], "damaged")
                    self.assertTrue(shown["text"].startswith("damaged document: " + message), shown["text"])
                    self.assertTrue(shown["text"].endswith("; rebuild the file with pagepak"), shown["text"])
                    self.assertEqual(shown["spoken"], shown["text"], "screen readers get the message")
                self.assertNotEqual(shown["colour"], shown["background"], "the message can be seen")
                self.assertNotIn("on", shown["controls"], "Save, Print and Start again are off")
                self.type_dos_bytes([0, 0x51, 0x1B])
                self.driver.execute_script(
                    "for (const id of ['save', 'print', 'restart']) document.getElementById(id)?.click()")
                self.driver.execute_async_script(DRAIN_EVENTS)
                after = self.driver.execute_script(READ_REFUSAL)
                self.assertIsNone(after["keysRead"], "no program ran")
                self.assertEqual(after["printed"], [])
                self.assertEqual(after["text"], shown["text"], "nothing took the message's place")
                if message is not None:
                    # The browser's own word on a damaged policy is no error of the page's.
                    severe = [e for e in self.driver.get_log("browser")
                              if e["level"] == "SEVERE" and not (what.startswith("'wasm") and e["source"] == "security")]
                    self.assertEqual(severe, [], "the page raises no error")
                if info:
                    run = subprocess.run([ARGS.pagepak, "--info", page], capture_output=True, text=True)
                    self.assertEqual(run.returncode, 1, run.stdout)
                    self.assertIn("not a sound web page of pagepak's: " + (message or ""), run.stderr)

    def test_the_page_without_javascript_says_what_it_needs(self):
        page = self.page_with("no-javascript")
        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            shown = self.refusal(page)
        finally:
            self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})
        self.assertIsNone(shown["state"])
        self.assertEqual(shown["text"], NOT_STARTED)
        self.assertEqual(shown["controls"], ["disabled", "disabled", "hidden"])

    def test_each_damage_is_refused_in_the_check_s_words(self):
        for index, (what, change, message) in enumerate(DAMAGES):
            with self.subTest(what):
                self.assertRefused(self.page_with("damaged%d" % index, change), message)

    def test_each_shared_damage_is_refused_in_the_check_s_words(self):
        table = shared_damages()
        _, header, lines = self.sound_block()
        self.assertEqual((list(header), lines), (table["sound"]["header"], table["sound"]["lines"]),
                         "the table is damage done to this page's block")
        written = [damage for damage in table["damages"] if damage["lines"] is not None]
        self.assertGreater(len(written), 0)
        for index, damage in enumerate(table["damages"]):
            with self.subTest(damage["name"]):
                self.assertIn(damage["message"], damage["error"])
                if damage["lines"] is None:
                    # A line's length is its count of characters, so no line can claim more
                    # than it holds; "cut inside the lines" is the page's own such fault.
                    self.assertIn("runs past the end of the block", damage["error"])
                    continue
                page = self.page_with("shared%d" % index, replaced_by(damage["header"], damage["lines"]))
                self.assertRefused(page, damage["error"])

    def test_a_header_that_is_not_base64_is_refused(self):
        self.assertRefused(self.page_with("not-base64", header_text="AAAA*AAA"), "the header is not base64")

    def test_names_beside_the_device_names_start_the_viewer(self):
        for name in [None] + NEAR_DEVICES:
            with self.subTest(name):
                change = name and (lambda h, r: set_name(h, name))
                page = self.page_with("near-%s" % (name or b"sound").decode(), change)
                shown = self.open(page)
                self.assertEqual(shown["state"], "waiting")
                self.assertEqual(shown["rows"][0].rstrip(), "Line 1")
                self.assertGreater(self.driver.execute_script("return window.moduleCalls"), 0)


# Changes that copies and transfers make and that a browser undoes: the page runs, and
# --info reads it.
RUNNING_CHANGES = [
    ("line ends changed to CR LF", lambda page: page.replace("\n", "\r\n")),
    ("a byte order mark added", lambda page: "\ufeff" + page),
    ("a newline added at the end", lambda page: page + "\n"),
]

CUT_SEED, CUTS = 25, 24


class DamagedAgreement(DamagedPages):
    """--info and the page take or refuse the same pages."""

    def assertRuns(self, page, what):
        self.assertEqual(self.refusal(page)["state"], "waiting", what + ": the page starts")
        self.assertEqual(self.screen()["rows"][0].rstrip(), "Line 1", what)
        run = subprocess.run([ARGS.pagepak, "--info", page], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, what + ": --info reads it: " + run.stderr)

    def test_pages_a_browser_runs_are_read_by_info(self):
        for index, (what, change) in enumerate(RUNNING_CHANGES):
            with self.subTest(what):
                path = os.path.join(self.pages.directory, "running%d.html" % index)
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(change(self.sound))
                self.assertRuns(path, what)

    def test_every_cut_shows_the_page_or_its_text(self):
        """Cuts at random places from the end of the page's own text on: each shows the
        working page or that text (a page cut before its text ends, in the head that holds
        the policy, which counts only there, has nothing to show), and --info agrees."""
        import random
        page = self.sound.encode("utf-8")
        first = page.index(b"</pre>")
        places = sorted(random.Random(CUT_SEED).sample(range(first, len(page)), CUTS))
        for place in places:
            with self.subTest(cut=place, of=len(page)):
                path = os.path.join(self.pages.directory, "cut%d.html" % place)
                with open(path, "wb") as f:
                    f.write(page[:place])
                shown = self.refusal(path)
                run = subprocess.run([ARGS.pagepak, "--info", path], capture_output=True, text=True)
                if shown["state"] == "waiting":
                    self.assertEqual(run.returncode, 0, run.stderr)
                    continue
                self.assertIsNone(shown["state"], "the script never ran")
                self.assertEqual(shown["text"], NOT_STARTED)
                self.assertEqual(run.returncode, 1, run.stdout)
        cut_after_script = [p for p in places if p > self.sound.rindex("</script>") + len("</script>")]
        self.assertLess(len(cut_after_script), CUTS, "most cuts break the page")


# Browser features taken away before the page's script runs, and what the page then says:
# it names them, and says a newer browser opens it (the file itself is sound).
NO_DEFLATE_RAW = """
const Original = DecompressionStream;
window.DecompressionStream = class extends Original {
  constructor(format) {
    if (format === 'deflate-raw') throw new TypeError('Unsupported compression format');
    super(format);
  }
};
"""
OLD_BROWSERS = [
    ("no WebAssembly", "delete window.WebAssembly;", "WebAssembly"),
    ("no DecompressionStream", "delete window.DecompressionStream;", "DecompressionStream with 'deflate-raw'"),
    ("DecompressionStream without deflate-raw", NO_DEFLATE_RAW, "DecompressionStream with 'deflate-raw'"),
    ("no Array.prototype.at", "delete Array.prototype.at;", "Array.prototype.at"),
    ("neither WebAssembly nor Array.prototype.at", "delete window.WebAssembly; delete Array.prototype.at;",
     "WebAssembly and Array.prototype.at"),
]


class OldBrowsers(BrowserCase):
    def test_a_browser_without_a_feature_is_told_which(self):
        page = self.pages.write("sound", numbered(3))
        run = subprocess.run([ARGS.pagepak, "--info", page], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, "the page is sound: " + run.stderr)
        for what, script, missing in OLD_BROWSERS:
            with self.subTest(what):
                added = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
                try:
                    self.driver.get("file://" + page)
                    self.until(lambda: self.driver.execute_script("return document.body.dataset.state") != "starting",
                               "the page's checks")
                    shown = self.driver.execute_script(
                        "return [document.body.dataset.state, document.getElementById('screen').textContent,"
                        " document.querySelector('[role=alert]')?.textContent, document.body.dataset.keysRead]")
                finally:
                    self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                                {"identifier": added["identifier"]})
                self.assertEqual(shown[:3], ["unsupported"] + 2 * [
                    "this browser lacks %s; a newer browser opens this page" % missing])
                self.assertIsNone(shown[3], "no program ran")
        self.assertEqual(self.open(page)["state"], "waiting", "the same page in the whole browser")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--pagepak", required=True)
    parser.add_argument("--expected", required=True)
    parser.add_argument("--damages", required=True)
    parser.add_argument("--fixtures", required=True)
    ARGS, rest = parser.parse_known_args()
    missing = [path for path in (CHROMIUM, CHROMEDRIVER) if not os.path.exists(path)]
    if webdriver is None or missing:
        print("skipped: needs chromium, chromium-driver and python3-selenium (%s)" % (missing or "selenium"))
        return SKIPPED
    probe = Pages()
    try:
        probe.write("probe", "x\n")
    except RuntimeError as error:
        if "without the web target" in str(error):
            print("skipped:", error)
            return SKIPPED
        raise
    finally:
        probe.remove()
    program = unittest.main(argv=[sys.argv[0], "-v"] + rest, exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
