#!/usr/bin/env python3
"""pagepak.html, the maker page, in headless Chromium, driven by WebDriver.

The page is opened from file:// with the network refused; a text is picked (the file input)
or dropped (a drop event carrying the file), the choices are made through the page's own
controls, and what it downloads is held to what the Linux pagepak writes for the same file
and options, byte for byte, with the same messages. Bad input (a binary file, a file larger
than the builder takes) gets the builder's message and no download, and the whole page
works from the keyboard, every control named for a screen reader.

usage: maker_test.py --pagepak PAGEPAK --maker PAGEPAK_HTML --fixtures FILE... [TEST ...]
Exits 77 when the browser cannot be had.
"""

import argparse
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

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
DEADLINE = 30  # seconds a wait may take on a machine busy with other tests

# Each target's choices on the page, and the same for the command line. Options given
# here are taken by the page's controls: colours as swatches, the rest as typed.
OPTION_CASES = [
    # (what, page choices, command-line arguments)
    ("defaults", {}, []),
    ("colours, title, export name, encoding",
     {"background": 4, "foreground": 14, "title": "A title of my own", "export-name": "notes.txt",
      "encoding": "cp1252"},
     ["--attribute", "4E", "--title", "A title of my own", "--export-name", "notes.txt", "--encoding", "cp1252"]),
    ("code page", {"background": 1, "foreground": 15, "title": "", "export-name": "", "encoding": "auto",
                   "codepage": "852"}, ["--codepage", "852"]),
]
TARGETS = ["native", "dos", "windows", "web"]


def wait_for(condition, what):
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="pagepak-maker-chromium-")
    arguments = ["--headless=new", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--user-data-dir=" + profile, "--window-size=1280,900"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    for argument in arguments:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.profile_directory = profile
    # The network off: any request the page made would fail, and be counted.
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    return driver


def linux_builder(directory, name, arguments):
    """What the Linux pagepak writes for the file `name` in directory: (output name, bytes, messages)."""
    before = set(os.listdir(directory))
    run = subprocess.run([ARGS.pagepak] + arguments + ["--", name], cwd=directory, capture_output=True)
    made = sorted(set(os.listdir(directory)) - before)
    # The page shows a usage error without the command line's pointer to --help.
    messages = [line for line in run.stderr.decode("utf-8", "replace").splitlines()
                if line != "Try 'pagepak --help' for more information."]
    if run.returncode != 0:
        return None, None, messages
    [output] = made
    with open(os.path.join(directory, output), "rb") as f:
        data = f.read()
    os.remove(os.path.join(directory, output))
    return output, data, messages


class MakerCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="pagepak-maker-")
        cls.driver = start_browser()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.driver.profile_directory, ignore_errors=True)
        shutil.rmtree(cls.work, ignore_errors=True)

    def open(self):
        self.driver.get("file://" + os.path.abspath(ARGS.maker))
        state = wait_for(lambda: self.driver.execute_script(
            "const s = document.body.dataset.state; return s === 'starting' ? null : s;"), "the builder to start")
        self.assertEqual(state, "ready", self.driver.find_element("id", "status").text)

    def made_count(self):
        return int(self.driver.execute_script("return document.body.dataset.made || '0'"))

    def after_make(self, action):
        """Runs action, waits for the page's next answer and gives it as the page shows it."""
        before = self.made_count()
        action()
        wait_for(lambda: self.made_count() > before, "the page's answer")
        return self.driver.execute_script("""
            const download = document.getElementById('download');
            return {state: document.body.dataset.state, downloadable: !download.disabled,
                    label: download.textContent,
                    messages: [...document.querySelectorAll('#messages li')].map((li) => li.textContent),
                    preview: document.getElementById('preview').srcdoc};""")

    def copy_in(self, source, name=None):
        """A copy of source in a folder of its own, for both builders to read under one name."""
        directory = tempfile.mkdtemp(dir=self.work)
        path = os.path.join(directory, name or os.path.basename(source))
        shutil.copyfile(source, path)
        return path

    def pick(self, path):
        return self.after_make(lambda: self.driver.find_element("id", "file").send_keys(path))

    def drop(self, path):
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        return self.after_make(lambda: self.driver.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], arguments[1]));
            const zone = document.getElementById('drop');
            zone.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer, bubbles: true, cancelable: true}));
            zone.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
            """, data, os.path.basename(path)))

    def choose(self, choices):
        """Sets the page's controls as a person would, one answer after each change."""
        for name in ("target", "background", "foreground"):
            if name in choices:
                box = self.driver.find_element("css selector", 'input[name="%s"][value="%s"]' % (name, choices[name]))
                if not box.is_selected():
                    self.after_make(box.click)
        for field in ("title", "export-name", "lang"):
            if field in choices:
                element = self.driver.find_element("id", field)
                if element.get_attribute("value"):
                    self.after_make(lambda: self.driver.execute_script(
                        "arguments[0].value = ''; arguments[0].dispatchEvent(new Event('input', {bubbles: true}));",
                        element))
                if choices[field]:
                    self.after_make(lambda: element.send_keys(choices[field]))
        if "encoding" in choices:
            self.after_make(lambda: self.driver.execute_script(
                "const s = document.getElementById('encoding'); s.value = arguments[0];"
                "s.dispatchEvent(new Event('input', {bubbles: true}));", choices["encoding"]))
        if "codepage" in choices:
            self.after_make(lambda: self.driver.execute_script(
                "const s = document.getElementById('codepage'); s.value = arguments[0];"
                "s.dispatchEvent(new Event('input', {bubbles: true}));", choices["codepage"]))
        for box in ("wrap", "strict"):
            if box in choices and self.driver.find_element("id", box).is_selected() != choices[box]:
                self.after_make(self.driver.find_element("id", box).click)
        return self.after_make(lambda: self.driver.execute_script(
            "document.getElementById('options').dispatchEvent(new Event('input'))"))

    def download(self, start):
        directory = tempfile.mkdtemp(prefix="download-", dir=self.work)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": directory})
        start()
        names = wait_for(lambda: [n for n in os.listdir(directory) if not n.endswith(".crdownload")]
                         if os.listdir(directory) and not any(n.endswith(".crdownload") for n in os.listdir(directory))
                         else None, "the download")
        self.assertEqual(len(names), 1, names)
        with open(os.path.join(directory, names[0]), "rb") as f:
            return names[0], f.read()


class SameBytes(MakerCase):
    def test_every_fixture_and_target_downloads_what_the_linux_builder_writes(self):
        self.open()
        for fixture in ARGS.fixtures:
            path = self.copy_in(fixture)
            self.pick(path)
            for what, choices, arguments in OPTION_CASES:
                for target in TARGETS:
                    with self.subTest(fixture=os.path.basename(fixture), options=what, target=target):
                        shown = self.choose(dict(choices, target=target))
                        name, data, messages = linux_builder(os.path.dirname(path), os.path.basename(path),
                                                             ["--target", target] + arguments)
                        self.assertIsNotNone(data, messages)
                        self.assertEqual(shown["messages"], messages)
                        self.assertTrue(shown["downloadable"])
                        self.assertEqual(self.download(self.driver.find_element("id", "download").click),
                                         (name, data))
            # Back to the defaults for the next file.
            self.choose({"background": 1, "foreground": 15, "title": "", "export-name": "", "encoding": "auto",
                         "codepage": "auto"})

    def test_a_dropped_file_is_made_as_a_picked_one(self):
        self.open()
        path = self.copy_in(ARGS.fixtures[0])
        shown = self.drop(path)
        self.assertEqual(shown["state"], "made")
        # The web page, the page's default target.
        name, data, messages = linux_builder(os.path.dirname(path), os.path.basename(path), ["--target", "web"])
        self.assertEqual(shown["messages"], messages)
        self.assertEqual(self.download(self.driver.find_element("id", "download").click), (name, data))

    def test_the_preview_is_the_web_document_of_the_same_choices(self):
        self.open()
        path = self.copy_in(ARGS.fixtures[0])
        self.pick(path)
        shown = self.choose({"target": "dos", "background": 2, "foreground": 0})
        _, web, _ = linux_builder(os.path.dirname(path), os.path.basename(path),
                                  ["--target", "web", "--attribute", "20"])
        self.assertEqual(shown["preview"], web.decode("utf-8"))
        # The frame runs the web viewer: its first page is on its screen.
        frame = self.driver.find_element("id", "preview")
        self.driver.switch_to.frame(frame)
        try:
            wait_for(lambda: self.driver.execute_script(
                "return document.body.dataset.state === 'waiting'"), "the preview's viewer")
            first = self.driver.execute_script("return document.getElementById('screen').children[0].textContent")
        finally:
            self.driver.switch_to.default_content()
        with open(path, encoding="utf-8") as f:
            self.assertEqual(first.rstrip(), f.readline().rstrip()[:80].rstrip())


    def test_the_preview_shows_the_code_page_auto_chose(self):
        self.open()
        path = self.copy_in(os.path.join(os.path.dirname(ARGS.fixtures[-1]), "code_pages", "866.txt"))
        self.pick(path)
        shown = self.choose({"target": "web"})
        _, web, messages = linux_builder(os.path.dirname(path), os.path.basename(path), ["--target", "web"])
        self.assertEqual(shown["messages"], messages)
        self.assertIn("written in code page 866", " ".join(str(m) for m in messages))
        self.assertEqual(shown["preview"], web.decode("utf-8"))
        frame = self.driver.find_element("id", "preview")
        self.driver.switch_to.frame(frame)
        try:
            wait_for(lambda: self.driver.execute_script(
                "return document.body.dataset.state === 'waiting'"), "the preview's viewer")
            first = self.driver.execute_script("return document.getElementById('screen').children[0].textContent")
        finally:
            self.driver.switch_to.default_content()
        with open(path, encoding="utf-8") as f:
            self.assertEqual(first.rstrip(), f.readline().rstrip())


class BadInput(MakerCase):
    # (what, the file's bytes, the choices, the command-line arguments)
    CASES = [
        ("a binary file", bytes(range(256)) * 4, {}, []),
        # Larger than the most a document can be made from (about 10.5 MB): the page hands
        # the builder one byte past that, never the whole file.
        ("a file larger than the builder takes", b"x\n" * (6 << 20), {}, []),
        ("a long line without wrapping", b"y" * 81 + b"\n", {"wrap": False}, ["--no-wrap"]),
        ("an export name that is a DOS device", b"text\n", {"export-name": "NUL.TXT"}, ["--export-name", "NUL.TXT"]),
        ("a character code page 437 lacks, strict", "caf\u00e9 \u2014 na\u00efve \u20ac\n".encode("utf-8"),
         {"strict": True}, ["--strict"]),
        ("a language that is no tag", b"text\n", {"lang": "not a tag"}, ["--lang", "not a tag"]),
    ]

    def test_bad_input_gets_the_builders_message_and_no_download(self):
        for what, content, choices, arguments in self.CASES:
            with self.subTest(what):
                self.open()
                directory = tempfile.mkdtemp(dir=self.work)
                path = os.path.join(directory, "input.txt")
                with open(path, "wb") as f:
                    f.write(content)
                self.pick(path)
                shown = self.choose(choices)
                _, data, messages = linux_builder(directory, "input.txt", arguments)
                self.assertIsNone(data, "the Linux builder refuses it too")
                self.assertEqual(shown["state"], "refused")
                self.assertEqual(shown["messages"], messages)
                self.assertFalse(shown["downloadable"])
                self.assertEqual(shown["label"], "Download")


class Keyboard(MakerCase):
    def focus_order(self, stop_at_count=80):
        body = self.driver.find_element("tag name", "body")
        self.driver.execute_script("document.activeElement.blur(); window.focus();")
        order = []
        for _ in range(stop_at_count):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            here = self.driver.execute_script(
                "const e = document.activeElement; return e === document.body ? null : "
                "(e.id || (e.name + '=' + e.value));")
            if here is None or (order and here == order[0]):
                break
            order.append(here)
        del body
        return order

    def test_every_control_is_reached_by_tab_and_named(self):
        self.open()
        self.pick(self.copy_in(ARGS.fixtures[0]))
        order = self.focus_order()
        for control in ["file", "target=web", "title", "export-name", "lang", "encoding", "codepage", "strict", "wrap",
                        "background=1", "foreground=15", "download"]:
            self.assertIn(control, order)
        self.assertNotIn("preview", order)  # the preview is a picture, not a control
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        focusable = [n for n in nodes if not n.get("ignored") and any(
            p["name"] == "focusable" and p["value"]["value"] for p in n.get("properties", []))]
        self.assertTrue(focusable)
        for node in focusable:
            self.assertTrue(node.get("name", {}).get("value"), node)

    def test_a_document_made_with_the_keyboard_alone(self):
        self.open()
        path = self.copy_in(ARGS.fixtures[0])
        self.pick(path)
        self.after_make(lambda: self.driver.find_element(
            "css selector", 'input[name="target"]:checked').send_keys(Keys.DOWN))  # web -> native
        self.driver.find_element("css selector", 'input[name="target"]:checked').send_keys(Keys.DOWN)  # dos
        self.driver.find_element("id", "title").send_keys("Typed title")
        shown = self.after_make(lambda: self.driver.find_element(
            "css selector", 'input[name="foreground"]:checked').send_keys(Keys.LEFT))  # 15 -> 14, yellow
        self.assertEqual(shown["state"], "made")
        name, data, _ = linux_builder(os.path.dirname(path), os.path.basename(path),
                                      ["--target", "dos", "--title", "Typed title", "--attribute", "1E"])
        self.assertEqual(self.download(lambda: self.driver.find_element("id", "download").send_keys(Keys.ENTER)),
                         (name, data))


class Licences(MakerCase):
    def test_the_page_names_the_licences_of_the_code_it_carries(self):
        self.open()
        section = self.driver.find_element("id", "licences")
        self.assertTrue(section.is_displayed())
        self.assertEqual(section.find_element("tag name", "h2").text, "Licences")
        text = section.text
        for named in ["MIT", "wasi-libc", "libc++", "libc++abi", "compiler-rt", "Apache 2.0",
                      "THIRD-PARTY.txt", "/usr/share/doc/pagepak/copyright"]:
            self.assertIn(named, text)


# A drop whose file's read fails ('fail', as a file changed on disk after it was picked
# fails) or ends only when the test calls window.releaseRead ('hold').
DROP_WITH_READ = """
const [name, mode] = arguments;
const failed = () => Promise.reject(new DOMException('The requested file could not be read, typically due to ' +
  'permission problems that have occurred after a reference to a file was acquired.', 'NotReadableError'));
const held = () => new Promise((resolve) => { window.releaseRead = resolve; });
const file = new File([], name);
Object.defineProperty(file, 'slice', {value: () => ({arrayBuffer: mode === 'fail' ? failed : held})});
const event = new DragEvent('drop', {bubbles: true, cancelable: true});
Object.defineProperty(event, 'dataTransfer', {value: {files: [file]}});
document.getElementById('drop').dispatchEvent(event);
"""

# Counts the main thread's calls that would compile or start a module: the builder's are
# the worker's.
COUNT_MAIN_THREAD_MODULES = """
window.moduleCalls = 0;
for (const name of ['compile', 'instantiate']) {
  const original = WebAssembly[name];
  WebAssembly[name] = function (...args) { window.moduleCalls++; return original.apply(this, args); };
}
"""


class Answers(MakerCase):
    """What the page says beside its answers, and which answer it shows."""

    def shown(self):
        return self.driver.execute_script("""
            return {state: document.body.dataset.state, status: document.getElementById('status').textContent,
                    downloadable: !document.getElementById('download').disabled,
                    label: document.getElementById('download').textContent,
                    hint: document.getElementById('run-hint').hidden ? null : document.getElementById('run-hint').textContent,
                    messages: [...document.querySelectorAll('#messages li')].map((li) => li.textContent),
                    preview: document.getElementById('preview').getAttribute('srcdoc'),
                    runs: Number(document.body.dataset.runs), moduleCalls: window.moduleCalls};""")

    def test_the_web_page_is_the_default_and_the_page_says_so(self):
        self.open()
        checked = self.driver.find_element("css selector", 'input[name="target"]:checked')
        self.assertEqual(checked.get_attribute("value"), "web")
        hint = self.driver.find_element("id", "targets").get_attribute("aria-describedby")
        self.assertIn("opens in a browser on every system", self.driver.find_element("id", hint).text)

    def test_a_linux_or_dos_download_says_how_to_run_it(self):
        self.open()
        for name, target, hint in [
            ("manual.txt", "native", "To run it in a Linux terminal: chmod +x manual && ./manual"),
            ("my notes.txt", "native", "To run it in a Linux terminal: chmod +x 'my notes' && ./'my notes'"),
            ("manual.txt", "dos", "To run it, copy MANUAL.EXE to the DOS PC or DOSBox, and type MANUAL there."),
            ("manual.txt", "windows", None),
            ("manual.txt", "web", None),
        ]:
            with self.subTest(name=name, target=target):
                directory = tempfile.mkdtemp(dir=self.work)
                path = os.path.join(directory, name)
                with open(path, "w") as f:
                    f.write("Line one\n")
                self.pick(path)
                self.choose({"target": target})
                shown = self.shown()
                self.assertEqual(shown["hint"], hint)
                output, _, _ = linux_builder(directory, name, ["--target", target])
                self.assertEqual(shown["label"], "Download " + output)

    def test_the_builder_runs_once_a_change_off_the_main_thread(self):
        added = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_MAIN_THREAD_MODULES})
        self.addCleanup(self.driver.execute_cdp_cmd, "Page.removeScriptToEvaluateOnNewDocument",
                        {"identifier": added["identifier"]})
        self.open()
        path = self.copy_in(ARGS.fixtures[0])
        directory, name = os.path.dirname(path), os.path.basename(path)
        self.pick(path)
        self.assertEqual(self.shown()["runs"], 1)
        for runs, choices, arguments in [
            (2, {"target": "dos"}, []),
            (3, {"title": "Once"}, ["--title", "Once"]),
            (4, {"lang": "de"}, ["--title", "Once", "--lang", "de"]),
        ]:
            with self.subTest(choices):
                self.after_make(lambda: self.choose_one(choices))
                shown = self.shown()
                self.assertEqual(shown["runs"], runs, "one run of the builder for the change")
                _, web, _ = linux_builder(directory, name, ["--target", "web"] + arguments)
                self.assertEqual(shown["preview"], web.decode("utf-8"), "the preview of the same choices")
                self.assertEqual(self.download(self.driver.find_element("id", "download").click)[1],
                                 linux_builder(directory, name, ["--target", "dos"] + arguments)[1])
        self.assertEqual(self.shown()["moduleCalls"], 0, "the page's own thread starts no builder")

    def choose_one(self, choices):
        """One change on the page's controls, which the caller waits for."""
        [(name, value)] = choices.items()
        if name == "target":
            self.driver.find_element("css selector", 'input[name="target"][value="%s"]' % value).click()
        else:
            self.driver.execute_script(
                "const e = document.getElementById(arguments[0]); e.value = arguments[1];"
                "e.dispatchEvent(new Event('input', {bubbles: true}));", name, value)

    def test_a_read_that_fails_says_so_and_clears_the_download(self):
        self.open()
        self.pick(self.copy_in(ARGS.fixtures[0]))
        self.assertTrue(self.shown()["downloadable"])
        self.after_make(lambda: self.driver.execute_script(DROP_WITH_READ, "changed.txt", "fail"))
        shown = self.shown()
        self.assertEqual(shown["state"], "unread")
        self.assertEqual(shown["status"], "changed.txt could not be read: see the messages.")
        self.assertEqual(shown["messages"], ["pagepak: changed.txt: cannot read: The requested file could not be read, "
                                             "typically due to permission problems that have occurred after a "
                                             "reference to a file was acquired."])
        self.assertFalse(shown["downloadable"])
        self.assertEqual(shown["label"], "Download")
        self.assertIsNone(shown["preview"])
        severe = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(severe, [], "no uncaught error")
        # A change of the choices makes nothing of the file that was not read.
        self.driver.find_element("id", "wrap").click()
        self.driver.execute_async_script("setTimeout(() => requestAnimationFrame(arguments[0]), 300)")
        self.assertEqual(self.shown()["state"], "unread")

    def test_the_newest_drop_wins_over_a_slower_older_read(self):
        self.open()
        older = "older " * 4000 + "\n"  # read only when the test lets it
        self.driver.execute_script(DROP_WITH_READ, "older.txt", "hold")
        newer = self.copy_in(ARGS.fixtures[0], "newer.txt")
        self.drop(newer)
        self.assertTrue(self.shown()["status"].startswith("newer.html: "))
        # The older read ends now; a change after it is answered after anything it set going.
        self.driver.execute_script("window.releaseRead(new TextEncoder().encode(arguments[0]).buffer)", older)
        self.after_make(self.driver.find_element("id", "strict").click)
        shown = self.shown()
        self.assertEqual(self.driver.find_element("id", "file-name").text.split(" (")[0], "newer.txt")
        _, data, _ = linux_builder(os.path.dirname(newer), "newer.txt", ["--target", "web", "--strict"])
        self.assertEqual(shown["label"], "Download newer.html")
        self.assertEqual(self.download(self.driver.find_element("id", "download").click), ("newer.html", data))

    def test_of_two_drops_a_moment_apart_the_second_wins(self):
        """A large file and then a small one, dropped in one turn of the page's events."""
        self.open()
        small = self.copy_in(ARGS.fixtures[0], "small.txt")
        with open(small, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        self.after_make(lambda: self.driver.execute_script("""
            const drop = (file) => {
              const transfer = new DataTransfer();
              transfer.items.add(file);
              document.getElementById('drop').dispatchEvent(
                new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
            };
            drop(new File(['large file, line after line\\n'.repeat(100000)], 'large.txt'));
            drop(new File([Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0))], 'small.txt'));
            """, data))
        # Whatever the large file's read set going is answered before a change made now.
        self.after_make(self.driver.find_element("id", "wrap").click)
        _, expected, _ = linux_builder(os.path.dirname(small), "small.txt", ["--target", "web", "--no-wrap"])
        self.assertEqual(self.driver.find_element("id", "file-name").text.split(" (")[0], "small.txt")
        self.assertEqual(self.download(self.driver.find_element("id", "download").click), ("small.html", expected))

    def test_a_dropped_name_gets_the_command_line_s_title(self):
        self.open()
        for name in ["\x1b]0;PWNED\x07\x1b[31m.txt", "caf\u00e9 & <b>.txt"]:
            with self.subTest(name=name):
                path = self.copy_in(ARGS.fixtures[0], name)
                with open(path, "w") as f:
                    f.write("----\n")  # no letter or digit: the title is made from the name
                shown = self.drop(path)
                _, web, _ = linux_builder(os.path.dirname(path), name, ["--target", "web"])
                self.assertEqual(self.shown()["preview"], web.decode("utf-8"))
                self.assertEqual(shown["state"], "made")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--pagepak", required=True)
    parser.add_argument("--maker", required=True)
    parser.add_argument("--fixtures", required=True, nargs="+")
    ARGS, rest = parser.parse_known_args()
    missing = [path for path in (CHROMIUM, CHROMEDRIVER) if not os.path.exists(path)]
    if webdriver is None or missing:
        print("skipped: needs chromium, chromium-driver and python3-selenium (%s)" % (missing or "selenium"))
        return SKIPPED
    program = unittest.main(argv=[sys.argv[0], "-v"] + rest, exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
