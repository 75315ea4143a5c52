"""The page on a slow network, in headless Chromium: every request of the
page throttled by Chromium's own network emulation (CDP
Network.emulateNetworkConditions, 64 KB/s and 200 ms each way; the site is
served uncompressed, about 300 KB for the window and as much again for the
panel), nothing held back at the server. A first visit (no service worker
yet, so the throttle holds for every file) to an address that carries
entries:

1. the page says "Loading Voltira…", and shows no window, until the window
   takes input; then the text goes and the window is there, with the
   address's entries in E1 .. E8 and their results calculated;
2. the user types other texts into E1 .. E8 while the panel's program is
   still on its way (the page's voltira-panel-ready, watched from before the
   page's own scripts, has not come when the last key is in);
3. once the panel's program has arrived, what was typed is still in E1 .. E8
   (the address's entries are not applied a second time), the panel shows
   the design of the address's entries and the address is theirs;
4. Calculate then answers the typed entries, in the window and in the panel.

    slow_load_test.py SITE_DIR
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from browser import Browser, Failure, ServedSite, expect, run_test  # noqa: E402
from xdesktop import COMPUTED, CORRECTED  # noqa: E402

ENTRIES = [f"E{n}" for n in range(1, 9)]
RESULTS = ["L1", "L2", "L3", "L4"]
# Each request waits 200 ms, and the page's bytes come at 64 KB/s: the
# window takes input some seconds after the page's load event, and the
# panel's program (its script and .wasm, 330 KB) some seconds after that.
SLOW_NETWORK = {"offline": False, "latency": 200, "downloadThroughput": 64 * 1024, "uploadThroughput": 64 * 1024}
# A bound for the waits on the slow network.
SLOW_BOUND = 120.0

# Before the page's own scripts: whether the panel's program has arrived.
WATCH_PANEL = "document.addEventListener('voltira-panel-ready', () => { window.testPanelArrived = true; });"

STATE = """
const shown = (id) => {
  const element = document.getElementById(id);
  return !!element && !element.hidden && element.getClientRects().length > 0;
};
const status = document.getElementById('voltira-status');
const value = (id) => document.getElementById(id) ? document.getElementById(id).value : null;
const text = (id) => document.getElementById(id) ? document.getElementById(id).textContent : null;
const panel = document.getElementById('voltira-panel');
return {
  ready: window.voltiraReady === true,
  status: shown('voltira-status') ? status.textContent : null,
  window: shown('voltira-window'),
  focus: document.activeElement ? document.activeElement.id : null,
  entries: arguments[0].map(value),
  results: arguments[1].map(text),
  panelArrived: window.testPanelArrived === true,
  outcome: panel && panel.dataset.outcome || null,
  sheet: text('panel-sheet'),
  hash: location.hash,
};
"""


def address_of(entries):
    return "#" + "&".join(f"{name}={text}" for name, text in zip(ENTRIES, entries))


def state(browser):
    return browser.run(STATE, ENTRIES, RESULTS)


def check_loading(browser, site, address):
    """From the page's load event to the window taking input: the loading
    text and no window, in every state seen; then the window with the
    address's entries calculated, and no loading text."""
    seen = []

    def ready(_):
        seen.append(state(browser))
        return seen[-1]["ready"]

    browser.open(site.url("index.html") + address)
    browser.wait("the window ready on the slow network", ready, SLOW_BOUND)
    before = seen[:-1]
    if not before:
        raise Failure("the window took input before the page's load event ended: the network emulation did not slow "
                      "the page down (Network.emulateNetworkConditions not in force?)")
    for shown in before:
        expect("before the window takes input: the page says, and the window shown",
               (shown["status"], shown["window"]), ("Loading Voltira…", False))
    now = seen[-1]
    expect("as the window takes input: the loading text, the window, the focus",
           (now["status"], now["window"], now["focus"]), (None, True, "E1"))
    expect("as the window takes input: the address's entries", now["entries"], COMPUTED.entries)
    expect("as the window takes input: the results of the address's entries", now["results"], COMPUTED.results)
    expect("as the window takes input: the panel's program arrived", now["panelArrived"], False)


def type_entries(browser, texts):
    """Types each text into its entry box, as a user would: the box emptied,
    then the keys."""
    for name, text in zip(ENTRIES, texts):
        entry = browser.driver.find_element("id", name)
        entry.clear()
        entry.send_keys(text)


def main(site_dir):
    address = address_of(COMPUTED.entries)
    typed = CORRECTED.entries
    with ServedSite(site_dir) as site, Browser() as browser:
        browser.on_every_page(WATCH_PANEL)
        browser.driver.execute_cdp_cmd("Network.enable", {})
        browser.driver.execute_cdp_cmd("Network.emulateNetworkConditions", SLOW_NETWORK)
        check_loading(browser, site, address)

        type_entries(browser, typed)
        if state(browser)["panelArrived"]:
            raise Failure(f"the panel's program arrived before {typed!r} were typed: the network is not slow "
                          "enough for this test on this machine")
        browser.wait("the panel's program on the slow network", lambda d: d.execute_script(
            "return window.testPanelArrived === true && !!document.getElementById('voltira-panel').dataset.outcome"),
            SLOW_BOUND)
        now = state(browser)
        expect("once the panel's program has arrived: the typed entries", now["entries"], typed)
        expect("once the panel's program has arrived: the window's results (not calculated again)",
               now["results"], COMPUTED.results)
        expect("once the panel's program has arrived: the panel's outcome, for the address's entries",
               now["outcome"], "Computed")
        expect("once the panel's program has arrived: the address", now["hash"], address)
        address_sheet = now["sheet"]

        browser.driver.find_element("id", "Button1").click()
        browser.wait_for("Calculate after the panel arrived: the window's results",
                         lambda: state(browser)["results"], CORRECTED.results, SLOW_BOUND)
        browser.wait("Calculate after the panel arrived: the panel's design for the typed entries",
                     lambda d: state(browser)["sheet"] not in (address_sheet, None, ""), SLOW_BOUND)
        now = state(browser)
        expect("Calculate after the panel arrived: the entries, the address", (now["entries"], now["hash"]),
               (typed, address_of(typed)))
        browser.driver.execute_cdp_cmd("Network.disable", {})
        browser.expect_no_console_errors()


if __name__ == "__main__":
    run_test(main)
