"""The page in headless Chromium for the browser tests and the benchmark:
the site served on 127.0.0.1 by a server the test starts itself, Debian's
chromedriver and selenium, and bounded waits.

    with Site(site_dir) as site, Browser(lang="de-DE") as browser:
        browser.open(site.url("index.html"))
        browser.wait_ready()
"""

import collections
import contextlib
import http.server
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

BOUND = 20.0  # seconds for any one condition


class Failure(Exception):
    pass


def expect(what, actual, wanted):
    if actual != wanted:
        raise Failure(f"{what}: got {actual!r}, want {wanted!r}")


def run_test(main, arguments=1):
    """Runs a test's `main` with the first `arguments` of the command line:
    prints PASS and returns, or prints FAIL and the Failure's message and
    exits with 1. Any other exception ends the run with its traceback."""
    try:
        main(*sys.argv[1:1 + arguments])
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
    print("PASS")


def free_port():
    with contextlib.closing(socket.socket(socket.AF_INET, socket.SOCK_STREAM)) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Site:
    """`python3 -m http.server` serving `directory` on a free port of
    127.0.0.1, for as long as the `with` lasts."""

    def __init__(self, directory):
        self.directory = os.path.abspath(directory)
        self.port = free_port()
        self.process = None

    def __enter__(self):
        self.process = subprocess.Popen(
            [sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(self.port)],
            cwd=self.directory, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + BOUND
        while True:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return self
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise Failure(f"the site's server on port {self.port} did not start")
                time.sleep(0.02)

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=BOUND)

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"


class ServedSite:
    """The site served from this process on a free port of 127.0.0.1, for as
    long as the `with` lasts, with what a test changes on the way: the
    folder served (switched between two releases), files that answer 404
    (`missing`, names relative to the site), files held back until the test
    lets them go (`hold`), and a count of the GET requests for each path.
    A path that begins with `alias` is served as the site's own (e.g. alias
    "//attacker.example/": the page at
    http://127.0.0.1:PORT//attacker.example/index.html).

        with ServedSite(folder, alias="//x/") as site:
            site.missing.add("Voltira.wasm");  site.requests["/Voltira.wasm"] -> 1
    """

    def __init__(self, directory, alias=None):
        self.directory = os.path.abspath(directory)
        self.alias = alias
        self.missing = set()
        self.held = {}
        self.requests = collections.Counter()
        self.lock = threading.Lock()
        served = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=served.directory, **kwargs)

            def translate_path(self, path):
                # The folder served now, not the one when the connection opened.
                self.directory = served.directory
                return super().translate_path(path)

            def do_GET(self):
                # http.server reads a path that begins with "//" as one "/".
                path = "/" + self.path.split("?")[0].lstrip("/")
                alias = served.alias and "/" + served.alias.lstrip("/")
                if alias and path.startswith(alias):
                    path = "/" + path[len(alias):]
                    self.path = path
                with served.lock:
                    served.requests[path] += 1
                    missing = path.lstrip("/") in served.missing
                if missing:
                    self.send_error(404)
                    return
                gate = served.held.get(path.lstrip("/"))
                if gate is not None:
                    gate.wait(BOUND)
                super().do_GET()

            def log_message(self, *args):
                pass

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                # A browser that drops a connection it no longer needs (a
                # page left while a file was on its way) is no fault.
                if not isinstance(sys.exc_info()[1], ConnectionError):
                    super().handle_error(request, client_address)

        self.httpd = Server(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        self.thread = None

    def __enter__(self):
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        for gate in self.held.values():
            gate.set()
        self.httpd.shutdown()
        self.httpd.server_close()

    def hold(self, name):
        """Holds the answers for `name` back until the event returned is set
        (or BOUND seconds have passed): a file that arrives late."""
        gate = self.held[name] = threading.Event()
        return gate

    def serve(self, directory):
        """Serves `directory` from the next request on."""
        self.directory = os.path.abspath(directory)

    def counts(self):
        """The requests so far, by path, and forgets them."""
        with self.lock:
            counts = dict(self.requests)
            self.requests.clear()
        return counts

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"


class Browser:
    """Headless Chromium through Debian's chromedriver, with a profile of its
    own that goes with it; `lang` is the browser's language (its decimal
    mark), `size` the viewport's CSS pixels, `javascript` False for a
    browser with JavaScript turned off (the pages' own scripts; the test's
    still run)."""

    def __init__(self, lang="en-US", size=(720, 900), javascript=True):
        self.lang = lang
        self.size = size
        self.javascript = javascript
        self.profile = None
        self.driver = None

    def __enter__(self):
        self.profile = tempfile.TemporaryDirectory(prefix="voltira-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ["--headless=new", "--no-sandbox", f"--user-data-dir={self.profile.name}",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-default-apps", "--disable-sync", "--no-first-run",
                     "--disable-dev-shm-usage", "--hide-scrollbars", "--font-render-hinting=none",
                     f"--lang={self.lang}", f"--window-size={self.size[0]},{self.size[1]}"]:
            options.add_argument(flag)
        prefs = {"intl.accept_languages": self.lang}
        if not self.javascript:
            prefs["profile.managed_default_content_settings.javascript"] = 2
        options.add_experimental_option("prefs", prefs)
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(BOUND)
        return self

    def __exit__(self, *exc):
        try:
            self.driver.quit()
        finally:
            self.profile.cleanup()

    def open(self, url):
        self.driver.get(url)

    def run(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def wait(self, what, condition, bound=BOUND):
        """Polls `condition(driver)` until it gives a true value."""
        try:
            return WebDriverWait(self.driver, bound, poll_frequency=0.02).until(condition)
        except Exception as error:
            raise Failure(f"{what}: not within {bound:.0f} s ({type(error).__name__})") from None

    def wait_for(self, what, read, wanted, bound=BOUND):
        """Polls `read()` until it gives `wanted`; the failure names the last
        value read."""
        last = [None]

        def matches(_):
            last[0] = read()
            return last[0] == wanted

        try:
            WebDriverWait(self.driver, bound, poll_frequency=0.02).until(matches)
        except Exception:
            raise Failure(f"{what}: got {last[0]!r}, want {wanted!r} (waited {bound:.0f} s)") from None

    def wait_ready(self, bound=BOUND):
        """Until the window is shown and takes input (the page's
        voltira-ready)."""
        self.wait("the window ready", lambda d: d.execute_script("return window.voltiraReady === true"), bound)

    def on_every_page(self, script):
        """Runs `script` in every page this browser opens from now on, before
        the page's own scripts."""
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})

    def console_errors(self):
        return [entry for entry in self.driver.get_log("browser") if entry.get("level") == "SEVERE"]

    def expect_no_console_errors(self):
        """Fails if the browser's console holds an error, a missing
        favicon.ico aside."""
        errors = [e for e in self.console_errors() if "favicon" not in e["message"]]
        expect("errors in the browser's console", errors, [])
