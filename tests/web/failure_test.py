"""What the page says when it cannot start, in headless Chromium: "Loading
Voltira…" until the window takes input (its program held back at the
server); in place of the window, a plain message with what to do when the
browser runs no WebAssembly or a file of the window does not load (each
.wasm fetched once, its HTTP status read); in the panel, when a file of the
panel's does not load (the window still calculates); and the <noscript>
message when JavaScript is off.

    failure_test.py SITE_DIR
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from browser import Browser, ServedSite, expect, run_test  # noqa: E402
from xdesktop import COMPUTED  # noqa: E402

# Once the page has settled: what it shows in place of the window, the
# window's state, and the panel's first line.
STATE = """
const shown = (id) => {
    const element = document.getElementById(id);
    return !!element && !element.hidden && element.getClientRects().length > 0;
};
const status = document.getElementById('voltira-status');
const panel = document.getElementById('panel-status') || document.getElementById('voltira-panel');
return {
    status: shown('voltira-status') ? status.textContent : null,
    role: status.getAttribute('role'),
    window: shown('voltira-window'),
    ready: window.voltiraReady === true,
    panel: panel ? panel.textContent : null,
};
"""

WINDOW_FAILS = "Voltira cannot start: "
RELOAD = " Reload the page; if the message stays, the site is incomplete: tell whoever runs it."
NO_WASM = ("this browser does not run WebAssembly, or it is turned off. Open the page in a current Firefox, "
           "Chrome, Edge or Safari with WebAssembly allowed, or use voltira-calc on the command line.")
PANEL_FAILS = "The design panel cannot calculate: "
PANEL_RELOAD = " Reload the page; the window above still calculates."

# (what, the file answering 404, a script run before the page's own, the
# message in place of the window, the panel's first line, the requests for
# each .wasm the server must see)
# clang-format off
CASES = [
    ("no WebAssembly", None, "delete globalThis.WebAssembly;",
     WINDOW_FAILS + NO_WASM, None, {"/Voltira.wasm": 0}),
    ("Voltira.wasm answers 404", "Voltira.wasm", None,
     WINDOW_FAILS + "Voltira.wasm did not load (HTTP 404)." + RELOAD, None, {"/Voltira.wasm": 1}),
    ("Voltira.js answers 404", "Voltira.js", None,
     WINDOW_FAILS + "Voltira.js did not load." + RELOAD, None, {"/Voltira.wasm": 1}),
    ("page.css answers 404", "page.css", None,
     WINDOW_FAILS + "page.css did not load." + RELOAD, None, {"/Voltira.wasm": 1}),
    ("VoltiraPanel.wasm answers 404", "VoltiraPanel.wasm", None,
     None, PANEL_FAILS + "VoltiraPanel.wasm did not load (HTTP 404)." + PANEL_RELOAD,
     {"/Voltira.wasm": 1, "/VoltiraPanel.wasm": 1}),
    ("VoltiraPanel.js answers 404", "VoltiraPanel.js", None,
     None, PANEL_FAILS + "VoltiraPanel.js did not load." + PANEL_RELOAD, {"/Voltira.wasm": 1, "/VoltiraPanel.wasm": 0}),
    ("panel.js answers 404", "panel.js", None,
     None, "The design panel did not load (panel.js): reload the page. The window above still calculates.",
     {"/Voltira.wasm": 1}),
]
# clang-format on


def settled(state):
    """The page has said what it will say: a message in place of the
    window, or the window with the panel's first line."""
    return state["status"] is not None and state["role"] == "alert" or state["ready"] and state["panel"] not in (
        None, "", "Calculate to see the design sheet, the plot and the netlist.")


def check_case(browser, site_dir, case):
    what, missing, before, status, panel, wasm_requests = case
    with ServedSite(site_dir) as site:
        if missing:
            site.missing.add(missing)
        if before:
            browser.on_every_page(f"if (location.port === '{site.port}') {{ {before} }}")
        browser.open(site.url("index.html"))
        if status is None:
            # The panel's file fails: the window takes input and calculates.
            browser.wait_ready()
            browser.run("""
                arguments[0].forEach((text, i) => { document.getElementById('E' + (i + 1)).value = text; });
                document.getElementById('Button1').click();""", COMPUTED.entries)
            browser.wait_for(f"{what}: the window's results", lambda: browser.run(
                "return ['L1', 'L2', 'L3', 'L4'].map((id) => document.getElementById(id).textContent)"),
                COMPUTED.results)
        state = {}

        def read(_):
            state.update(browser.run(STATE))
            return settled(state)

        browser.wait(f"{what}: the page to say what happened (last seen {state})", read)
        expect(f"{what}: the message in place of the window", state["status"], status)
        expect(f"{what}: the window shown", state["window"], status is None)
        if status is None:
            expect(f"{what}: the panel's first line", state["panel"], panel)
        counts = site.counts()
        for path, wanted in wasm_requests.items():
            expect(f"{what}: requests for {path}", counts.get(path, 0), wanted)


def check_loading(browser, site_dir):
    """The static text until the window takes input, gone once it does."""
    with ServedSite(site_dir) as site:
        gate = site.hold("Voltira.wasm")
        browser.open(site.url("index.html"))
        expect("while Voltira.wasm is on its way: the page says", browser.run(STATE)["status"], "Loading Voltira…")
        expect("while Voltira.wasm is on its way: the window shown", browser.run(STATE)["window"], False)
        gate.set()
        browser.wait_ready()
        state = browser.run(STATE)
        expect("once the window takes input: the loading text, the window",
               (state["status"], state["window"]), (None, True))


def check_no_javascript(site_dir):
    """JavaScript off (a browser of its own: the setting is read as it
    starts): the <noscript> message, and no loading text."""
    with ServedSite(site_dir) as site, Browser(javascript=False) as browser:
        browser.open(site.url("index.html"))
        shown = [element.text for element in browser.driver.find_elements(
                 "css selector", "main > :not(noscript):not(h1), main > noscript > *")
                 if element.is_displayed()]
        expect("JavaScript off: what the page shows", shown,
               ["Voltira needs JavaScript: turn it on for this site and reload the page, or use voltira-calc "
                "on the command line."])


def main(site_dir):
    with Browser() as browser:
        check_loading(browser, site_dir)
        for case in CASES:
            check_case(browser, site_dir, case)
    check_no_javascript(site_dir)


if __name__ == "__main__":
    run_test(main)
