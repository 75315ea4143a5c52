"""The question in the page's address, in headless Chromium: an answer of
either mode (the window's entries, the design from the supply) opens again
from the address its Calculate or Design wrote, with the same texts and the
same answer; the address is applied as the window starts and what is typed
while the panel is still on its way stays (the panel's files held back at
the test server); members that are no part of a question are named in the
panel's note; the answer is scrolled into view when it appears; after Close
the panel goes with the window.

    address_test.py SITE_DIR
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from browser import Browser, ServedSite, expect, run_test  # noqa: E402
from xdesktop import COMPUTED  # noqa: E402

ENTRIES = [f"E{n}" for n in range(1, 9)]
SUPPLY_FIELDS = ["opt-supply", "opt-output", "opt-load", "opt-zener-current", "opt-rd"]

STATE = """
const value = (id) => document.getElementById(id) ? document.getElementById(id).value : null;
const note = document.getElementById('panel-address-note');
const outcome = document.getElementById('voltira-panel').dataset.outcome || null;
return {entries: arguments[0].map(value), supply: arguments[1].map(value), series: value('opt-series'),
        sheet: document.getElementById('panel-sheet').textContent, outcome,
        result: outcome ? document.getElementById('panel-sheet').textContent : '',
        note: note.hidden ? null : note.textContent, hash: location.hash};
"""

# The two modes: how the question is put, and what its answer is waited for by.
CALCULATE = """
arguments[0].forEach((text, i) => {
  const input = document.getElementById('E' + (i + 1));
  input.value = text;
  input.dispatchEvent(new Event('input', {bubbles: true}));
});
delete document.getElementById('voltira-panel').dataset.outcome;
document.getElementById('Button1').click();
"""
DESIGN = """
const [ids, texts, series] = arguments;
document.getElementById('panel-mode-supply').click();
ids.forEach((id, i) => { document.getElementById(id).value = texts[i]; });
document.getElementById('opt-series').value = series;
delete document.getElementById('voltira-panel').dataset.outcome;
document.getElementById('panel-ask').click();
"""


def state(browser):
    return browser.run(STATE, ENTRIES, SUPPLY_FIELDS)


def open_page(browser, site, address=""):
    browser.open("about:blank")
    browser.open(site.url("index.html") + address)
    browser.wait_ready()


def wait_panel(browser):
    browser.wait("the panel's program", lambda d: d.execute_script(
        "return !!document.getElementById('panel-ask') && !document.getElementById('panel-ask').disabled"))


def wait_design(browser):
    """Until the panel answers Calculate; an error box the window shows on
    the way is closed with its OK button (the panel answers after it)."""
    browser.wait("the panel's design after Calculate", lambda d: d.execute_script("""
        const box = document.querySelector('dialog[open]');
        if (box) {
          box.querySelector('button').click();
          return false;
        }
        return !!document.getElementById('voltira-panel').dataset.outcome;"""))


def wait_supply(browser):
    browser.wait("the design from the supply", lambda d: d.execute_script(
        "return !!document.getElementById('voltira-panel').dataset.outcome && "
        "document.getElementById('panel-mode-supply').checked"))


def check_round_trips(browser, site):
    """Each mode's question, asked in the page, then opened afresh from the
    address it wrote: the same texts and the same answer."""
    rows = [
        ("the window's entries", CALCULATE, (COMPUTED.entries,), wait_design, ("entries", "sheet", "outcome")),
        ("the window's entries, comma and blanks", CALCULATE, (["9", "20", "5", "10", "10", "40", "5,5", " 10"],),
         wait_design, ("entries", "sheet", "outcome")),
        ("the supply", DESIGN, (SUPPLY_FIELDS, ["20:25,5", "12", "1:25", "4:50", "8"], "E96"), wait_supply,
         ("supply", "series", "result")),
        ("the supply, a text that is no number", DESIGN,
         (SUPPLY_FIELDS, ["20:25", "12", "0:30", "5:60", "1 0&x=2"], "E12"), wait_supply,
         ("supply", "series", "result")),
    ]
    for what, ask, arguments, answered, kept in rows:
        open_page(browser, site)
        wait_panel(browser)
        browser.run(ask, *arguments)
        answered(browser)
        asked = state(browser)
        open_page(browser, site, asked["hash"])
        wait_panel(browser)
        answered(browser)
        opened = state(browser)
        expect(f"{what}: the address after opening it", opened["hash"], asked["hash"])
        for part in kept:
            expect(f"{what}: {part} opened from {asked['hash']}", opened[part], asked[part])
        expect(f"{what}: the panel's note", opened["note"], None)


def check_typing_while_the_panel_loads(browser, site):
    """The address's entries are in the window once it takes input; a text
    typed before the panel's program arrives stays, and the panel shows the
    design calculated for the address. The form's fields are filled from the
    address as the panel's program builds the form, and the design is for
    them. (The program, fetched, is held back: the page's load does not wait
    for it.)"""
    address = "#" + "&".join(f"E{i + 1}={text}" for i, text in enumerate(COMPUTED.entries))
    # Every file from the test server, none from the browser's cache or the
    # service worker's: the files held back must be waited for.
    browser.driver.execute_cdp_cmd("Network.enable", {})
    browser.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    browser.driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    gate = site.hold("VoltiraPanel.wasm")
    open_page(browser, site, address)
    expect("the entries as the window takes input", state(browser)["entries"], COMPUTED.entries)
    entry = browser.driver.find_element("id", "E2")
    entry.clear()
    entry.send_keys("25")
    gate.set()
    wait_design(browser)
    now = state(browser)
    expect("E2 typed before the panel arrived", now["entries"][1], "25")
    expect("the panel's outcome for the address's entries", now["outcome"], "Computed")
    expect("the address: the entries calculated", now["hash"], address)
    site.held.clear()

    gate = site.hold("VoltiraPanel.wasm")
    address = "#supply=20:25&output=12&load=0:30&zener-current=5:60&rd=10&series=E96"
    open_page(browser, site, address)
    # The form is built from voltira-calc's option table, which comes with
    # the program: there is nothing to type over before it.
    expect("the form's fields before the panel's program", state(browser)["supply"], [None] * 5)
    gate.set()
    wait_supply(browser)
    now = state(browser)
    expect("the form as built from the address", (now["supply"], now["series"]),
           (["20:25", "12", "0:30", "5:60", "10"], "E96"))
    expect("the address: the form designed from", now["hash"], address)
    site.held.clear()
    browser.driver.execute_cdp_cmd("Network.disable", {})


def check_ignored_members(browser, site):
    """What the address holds beyond a question: named in the panel's note,
    and the rest of the question asked."""
    note = "Ignored in the page's address (not an entry, a field of the form, or a value it takes): {}."
    rows = [
        ("other names and no equals sign", "#E9=1&x&E1=9&E10=3", ["E9=1", "x", "E10=3"]),
        ("a broken percent-escape", "#E3=%ZZ&E1=9", ["E3=%ZZ"]),
        ("a series the form has not", "#supply=20:25&series=E6&rd=8", ["series=E6"]),
        ("options the panel gives itself", "#E1=9&jobs=2&plot=x.svg&decimal-mark=,",
         ["jobs=2", "plot=x.svg", "decimal-mark=,"]),
        ("nothing beyond the question", "#E1=9&rd=8", None),
        ("no address", "", None),
    ]
    for what, address, ignored in rows:
        open_page(browser, site, address)
        wait_panel(browser)
        expect(f"{what}: the note for {address!r}", state(browser)["note"],
               ignored and note.format(", ".join(ignored)))


def check_scrolled_into_view(browser):
    """On a screen lower than the window, the answer of either mode comes
    into view when it appears."""
    browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 720, "height": 360, "deviceScaleFactor": 1, "mobile": False})
    where = "const r = document.getElementById(arguments[0]).getBoundingClientRect(); " \
            "return r.top >= 0 && r.top < innerHeight;"
    try:
        for what, ask, arguments, answered, shown in [
                ("Calculate", CALCULATE, (COMPUTED.entries,), wait_design, "panel-status"),
                ("Design", DESIGN, (SUPPLY_FIELDS, ["21.6:26.4", "12", "0:30", "5:60", "10"], "E24"),
                 wait_supply, "panel-status")]:
            browser.run("window.scrollTo(0, 0)")
            expect(f"{what}: {shown} in view before", browser.run(where, shown), False)
            browser.run(ask, *arguments)
            answered(browser)
            expect(f"{what}: {shown} in view once it answers", browser.run(where, shown), True)
    finally:
        browser.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def check_closed(browser):
    """Close: the page says Voltira has ended, and the panel is gone."""
    browser.run("document.getElementById('BitBtn1').click()")
    browser.wait("Voltira has ended", lambda d: d.execute_script(
        "return !document.getElementById('voltira-ended').hidden"))
    browser.wait_for("the panel after Close", lambda: browser.run(
        "return getComputedStyle(document.getElementById('voltira-panel')).display"), "none")


def main(site_dir):
    with ServedSite(site_dir) as site, Browser() as browser:
        check_round_trips(browser, site)
        check_typing_while_the_panel_loads(browser, site)
        check_ignored_members(browser, site)
        open_page(browser, site)
        wait_panel(browser)
        check_scrolled_into_view(browser)
        check_closed(browser)


if __name__ == "__main__":
    run_test(main)
