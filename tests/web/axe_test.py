"""axe-core's accessibility rules on the page, in headless Chromium, in each
state the page shows: the window as it starts, after Calculate (the panel's
design; the window's messages L9, L10 and L11), with the window's error box
open, with a design from the supply, the same on a 390-pixel phone, and
after Close. No violation is allowed but the window's own designed colours
(ALLOWED, by rule and element): the design's texts, bounds, colours and
faces are the desktop window's and stay as they are.

axe-core comes from npm (tests/web/package.json and its package-lock.json:
`npm ci --prefix tests/web`) and is injected through selenium.

    axe_test.py SITE_DIR AXE_MIN_JS
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from browser import Browser, Site, expect, run_test  # noqa: E402
from xdesktop import ALL_ZERO, COMPUTED, DIODE_UNSUITABLE  # noqa: E402

# The window's designed colours below axe's contrast, (rule, element): its
# messages are #0000ff on #ff0000, 2.14:1 ("Please, check the input data!"
# and the two lines that say the diode does not suit).
ALLOWED = {("color-contrast", "#L9"), ("color-contrast", "#L10"), ("color-contrast", "#L11")}

RUN = """
const done = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ['violations']}).then(
  (results) => done(results.violations.flatMap((v) => v.nodes.map((n) => [v.id, n.target.join(' ')]))),
  (error) => done([['axe failed', String(error)]]));
"""


def violations(browser, axe):
    if not browser.run("return typeof axe === 'object'"):
        browser.run(axe)
    return sorted(set(tuple(found) for found in browser.driver.execute_async_script(RUN)))


def check(browser, axe, state):
    found = [v for v in violations(browser, axe) if tuple(v) not in ALLOWED]
    expect(f"{state}: axe-core's violations", found, [])


def calculate(browser, entries):
    browser.run("""
        arguments[0].forEach((text, i) => { document.getElementById('E' + (i + 1)).value = text; });
        delete document.getElementById('voltira-panel').dataset.outcome;
        document.getElementById('Button1').click();""", entries)


def main(site_dir, axe_path):
    with open(axe_path, encoding="utf-8") as file:
        axe = file.read()
    with Site(site_dir) as site, Browser() as browser:
        browser.open(site.url("index.html"))
        browser.wait_ready()
        browser.wait("the panel's program", lambda d: d.execute_script(
            "return !!document.getElementById('panel-ask') && !document.getElementById('panel-ask').disabled"))
        check(browser, axe, "at the start")

        calculate(browser, COMPUTED.entries)
        browser.wait("the panel's design", lambda d: d.execute_script(
            "return document.getElementById('voltira-panel').dataset.outcome === 'Computed'"))
        check(browser, axe, "after Calculate")

        for road, messages in [(ALL_ZERO, "L9"), (DIODE_UNSUITABLE, "L10 and L11")]:
            calculate(browser, road.entries)
            browser.wait("the panel's answer", lambda d: d.execute_script("""
                const box = document.querySelector('dialog[open]');
                if (box) {
                  box.querySelector('button').click();
                  return false;
                }
                return !!document.getElementById('voltira-panel').dataset.outcome;"""))
            check(browser, axe, f"after Calculate of {' '.join(road.entries)}: the window's {messages}")

        calculate(browser, ["x"] + COMPUTED.entries[1:])
        browser.wait("the error box", lambda d: d.execute_script("return !!document.querySelector('dialog[open]')"))
        check(browser, axe, "the error box open")
        browser.run("document.querySelector('dialog[open] button').click()")
        browser.wait("the panel's answer", lambda d: d.execute_script(
            "return !!document.getElementById('voltira-panel').dataset.outcome"))
        check(browser, axe, "after the error box")

        browser.run("document.getElementById('panel-mode-supply').click();")
        check(browser, axe, "the form of the design from the supply, every option of voltira-calc's shown")
        browser.run("delete document.getElementById('voltira-panel').dataset.outcome;"
                    "document.getElementById('panel-ask').click()")
        browser.wait("the design from the supply", lambda d: d.execute_script(
            "return !!document.getElementById('voltira-panel').dataset.outcome"))
        check(browser, axe, "a design from the supply")
        browser.run("document.getElementById('opt-rd').value = '1,5';"
                    "delete document.getElementById('voltira-panel').dataset.outcome;"
                    "document.getElementById('panel-ask').click()")
        browser.wait("voltira-calc's refusal beside --rd", lambda d: d.execute_script(
            "return document.getElementById('voltira-panel').dataset.outcome === 'usage'"))
        check(browser, axe, "a refusal beside its field")
        browser.run("document.getElementById('opt-rd').value = '10';")
        calculate(browser, COMPUTED.entries)
        browser.wait("the panel's design", lambda d: d.execute_script(
            "return document.getElementById('voltira-panel').dataset.outcome === 'Computed'"))
        browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        check(browser, axe, "on a 390-pixel phone, the design and the design from the supply")
        browser.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

        browser.run("document.getElementById('BitBtn1').click()")
        browser.wait("Voltira has ended", lambda d: d.execute_script(
            "return !document.getElementById('voltira-ended').hidden"))
        check(browser, axe, "after Close")


if __name__ == "__main__":
    run_test(main, 2)
