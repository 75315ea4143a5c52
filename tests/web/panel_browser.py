"""What the design panel's tests share: the site served on 127.0.0.1, headless
Chromium driven by selenium, and voltira-calc (native, or the node build
voltira-calc.js) for the answers the panel must give.

Each test program takes two arguments: the site's folder and voltira-calc.
"""

import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

SITE = None
CALC = None
BOUND_SECONDS = 60  # the longest any one condition is waited for

# The window's example and the page's decimal mark under --lang=en-US.
EXAMPLE = ["9", "20", "5", "10", "10", "40", "5", "10"]
MARK = "."


def arguments():
    """Takes the site folder and voltira-calc from the command line, leaving
    the rest to unittest."""
    global SITE, CALC
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} SITE_FOLDER VOLTIRA_CALC [unittest options]")
    SITE = os.path.abspath(sys.argv[1])
    CALC = os.path.abspath(sys.argv[2])
    del sys.argv[1:3]


def calc_command(args, mark):
    program = ["node", CALC] if CALC.endswith(".js") else [CALC]
    return program + ["--decimal-mark", mark] + list(args)


def run_calc(args, expect_status=0, mark=MARK):
    """voltira-calc's standard output and standard error for `args`, with
    the decimal mark `mark`."""
    done = subprocess.run(calc_command(args, mark), capture_output=True, timeout=60)
    if done.returncode != expect_status:
        raise AssertionError(f"voltira-calc {args} exited {done.returncode}, expected {expect_status}:\n"
                             f"{done.stderr.decode(errors='replace')}")
    return done.stdout.decode(), done.stderr.decode()


def calc_file(option, suffix, entries):
    """The bytes voltira-calc writes for --plot or --spice with `entries`."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "out" + suffix)
        run_calc([option, path, "--"] + list(entries))
        with open(path, "rb") as file:
            return file.read()


def sheet_of(stdout):
    """The design sheet of voltira-calc --sheet's output: from the line that
    begins with "Design sheet" on."""
    start = stdout.find("\nDesign sheet") + 1
    if start == 0:
        raise AssertionError(f"no design sheet in voltira-calc's output:\n{stdout}")
    return stdout[start:]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Server:
    """python3 -m http.server on the site, on a free port of 127.0.0.1."""

    def __init__(self, folder):
        self.port = free_port()
        self.process = subprocess.Popen(
            [sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(self.port)],
            cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.url = f"http://127.0.0.1:{self.port}/"
        self._wait_until_listening()

    def _wait_until_listening(self):
        deadline = time.monotonic() + BOUND_SECONDS
        while time.monotonic() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return
            except OSError:
                pass
            # Not listening yet: wait a moment for the server to end instead,
            # which it does only when it fails.
            try:
                status = self.process.wait(timeout=0.05)
                raise RuntimeError(f"the web server ended with {status}")
            except subprocess.TimeoutExpired:
                pass
        raise RuntimeError(f"the web server did not listen within {BOUND_SECONDS} s")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=30)


class HeldServer:
    """The site served from this process on a free port of 127.0.0.1, with
    the answer to one file (`held`, e.g. "panel.js") held back until
    release() is called: a network on which that file arrives late."""

    def __init__(self, folder, held):
        gate = self.gate = threading.Event()

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def do_GET(self):
                if self.path.split("?")[0].endswith("/" + held):
                    gate.wait(BOUND_SECONDS)
                super().do_GET()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def release(self):
        self.gate.set()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.gate.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def start_chromium(download_folder=None, lang="en-US", page_load_strategy="normal"):
    """Headless Chromium; with page_load_strategy "none", get() returns
    without waiting for the page's load event."""
    profile = tempfile.mkdtemp(prefix="voltira-chromium-")
    options = webdriver.ChromeOptions()
    options.page_load_strategy = page_load_strategy
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", f"--user-data-dir={profile}", f"--lang={lang}",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-first-run", "--disable-default-apps", "--window-size=1000,1400"):
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": lang})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(BOUND_SECONDS)
    driver.voltira_profile = profile
    if download_folder:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": download_folder, "eventsEnabled": True})
    return driver


def quit_chromium(driver):
    profile = driver.voltira_profile
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


def wait_for(driver, script, what, *args):
    """Waits until `script` (returning a value) gives a true value, and
    returns it; fails naming `what` after the bound."""
    return WebDriverWait(driver, BOUND_SECONDS).until(lambda d: d.execute_script(script, *args),
                                                      f"waited {BOUND_SECONDS} s for {what}")


def wait_until_ready(driver):
    wait_for(driver, "return window.voltiraReady === true && !!document.getElementById('panel-status');",
             "the page and its panel to take input")


def open_page(driver, server, address=""):
    """Loads the page afresh (not only a new #... on the same page) and waits
    until it takes input."""
    driver.get("about:blank")
    driver.get(server.url + "index.html" + address)
    wait_until_ready(driver)


def calculate(driver, entries=None):
    """Types `entries` into E1 .. E8 (when given), clicks Calculate, closes
    the error box if the window shows one, and waits for the panel to answer;
    returns the panel's outcome."""
    driver.execute_script("""
        const [texts] = arguments;
        if (texts) {
            texts.forEach((text, i) => {
                const input = document.getElementById('E' + (i + 1));
                input.value = text;
                input.dispatchEvent(new Event('input', {bubbles: true}));
            });
        }
        delete document.getElementById('voltira-panel').dataset.outcome;
        document.getElementById('Button1').click();
    """, entries)
    return panel_outcome(driver)


def panel_outcome(driver):
    """The panel's answer to the Calculate that runs, once it is there; an
    error box the window shows on the way is closed with its OK button (the
    panel answers only after the box has closed)."""
    return wait_for(driver, """
        const box = document.querySelector('dialog[open]');
        if (box) {
            box.querySelector('button').click();
            return null;
        }
        return document.getElementById('voltira-panel').dataset.outcome;
    """, "the panel to answer Calculate")


def window_results(driver):
    """The window's four result labels L1 .. L4."""
    return driver.execute_script("return ['L1', 'L2', 'L3', 'L4'].map((id) => document.getElementById(id).textContent);")


def calc_results(stdout):
    """The four results of voltira-calc's answer: the values after the
    captions of its four result lines."""
    lines = [line for line in stdout.splitlines() if line.split(": ", 1)[0] in RESULT_CAPTIONS]
    return [line.split(": ", 1)[1] for line in lines]


RESULT_CAPTIONS = ["Factor to stabilizations, Kstab., units", "Input voltage Uinput, V", "Resistance R1, Om",
                   "Power, standing out in R1, W"]


def text_of(driver, element_id):
    return driver.execute_script("return document.getElementById(arguments[0]).textContent;", element_id)


def visible(driver, element_id):
    return driver.execute_script("return !document.getElementById(arguments[0]).hidden;", element_id)


def run_tests():
    arguments()
    unittest.main(verbosity=2)


def json_of(stdout):
    return json.loads(stdout)


# Puts an argument list of voltira-calc's design from the supply into the
# panel's form, as typing would: the supply mode chosen, every field emptied,
# then "--name=TEXT" into the option's field, "--name" ticked, and the
# entries after "--" into the text beside the switch that takes them
# (--choose-diode's series); then Design.
ASK_SUPPLY = """
const [args] = arguments;
document.getElementById('panel-mode-supply').click();
for (const input of document.querySelectorAll('#panel-form [data-option], #panel-form [id$="-entries"]')) {
    if (input.type === 'checkbox') input.checked = false;
    else input.value = '';
}
let switchTaking = null;
const end = args.indexOf('--');
for (const arg of end < 0 ? args : args.slice(0, end)) {
    const equals = arg.indexOf('=');
    const input = document.getElementById('opt-' + (equals < 0 ? arg : arg.slice(0, equals)).slice(2));
    if (!input) throw new Error('no field for ' + arg);
    if (equals < 0) {
        input.checked = true;
        switchTaking = input;
    } else {
        input.value = arg.slice(equals + 1);
        input.dispatchEvent(new Event('input', {bubbles: true}));
    }
}
if (end >= 0) document.getElementById(switchTaking.id + '-entries').value = args.slice(end + 1).join(',');
delete document.getElementById('voltira-panel').dataset.outcome;
document.getElementById('panel-ask').click();
"""


def wait_panel_program(driver):
    wait_for(driver, "return !!document.getElementById('panel-ask') && !document.getElementById('panel-ask').disabled;",
             "the panel's program and its form")


def ask_supply(driver, args):
    """Asks the panel's form the design from the supply `args` and returns
    its outcome once it answers."""
    driver.execute_script(ASK_SUPPLY, list(args))
    return wait_for(driver, "return document.getElementById('voltira-panel').dataset.outcome;",
                    "the panel's answer to Design")


def panel_command(driver):
    """The panel's "Copy as command line" text, as the words a POSIX shell
    reads from it."""
    import shlex
    return shlex.split(text_of(driver, "panel-command"))
