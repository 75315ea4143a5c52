"""The page on a phone and zoomed, in headless Chromium: at 320 and 390 CSS
pixels wide (a phone's viewport) and at 200 % zoom of a 1366 x 768 screen
(683 x 384 CSS pixels at two device pixels each) the page does not scroll
sideways, before and after Calculate and a design from the supply; the
window keeps its designed size (683 pixels wide) in a frame that scrolls
sideways, every entry of the window and of the panel asks for the
keyboard of digits (inputmode "decimal"), and the error box stands within
a 320-pixel screen. Screenshots of the page at
1366 x 768, 390 x 844 and 200 % zoom are saved in OUT_DIR, and one at
390 x 844 with the window scaled down to the width instead (the layout the
page does not use: its 11-pixel texts come out 6 pixels high).

    phone_test.py SITE_DIR OUT_DIR
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from browser import Browser, Site, expect, run_test  # noqa: E402
from xdesktop import COMPUTED  # noqa: E402

# (what, CSS width, CSS height, device pixels per CSS pixel, a phone's viewport)
VIEWS = [
    ("a 320-pixel phone", 320, 640, 1, True),
    ("a 390-pixel phone", 390, 844, 1, True),
    ("200 % zoom of 1366 x 768", 683, 384, 2, False),
]
SCREENSHOTS = [
    ("web-1366x768.png", 1366, 768, 1, False),
    ("web-390x844.png", 390, 844, 1, True),
    ("web-zoom-200.png", 683, 384, 2, False),
]

# The sheet's text and the answer's data tables scroll sideways within their
# boxes (a data table keeps its columns: WCAG's reflow exempts it).
LAYOUT = """
const page = document.documentElement;
const frame = document.getElementById('voltira-frame');
return {sideways: page.scrollWidth - page.clientWidth,
        window: Math.round(document.getElementById('voltira-window').getBoundingClientRect().width),
        frameScrolls: frame.scrollWidth > frame.clientWidth,
        wide: [...document.querySelectorAll('body *')].filter(e => e.getBoundingClientRect().right > page.clientWidth + 0.5
                 && !e.closest('#voltira-frame') && !e.closest('pre') && !e.closest('#panel-tables')
                 && e.getClientRects().length > 0)
                 .map(e => e.id || e.tagName)};
"""

# The entries and every field of the panel that takes numbers (not a part
# number, a list of series, a switch or a choice).
KEYBOARDS = """
return [...document.querySelectorAll('#voltira-window input, #voltira-panel input[type=text]:not([data-kind=text])')]
    .filter(e => e.inputMode !== 'decimal').map(e => e.id);
"""


def view(browser, width, height, scale, mobile):
    browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})


def check_layout(browser, when):
    for what, width, height, scale, mobile in VIEWS:
        view(browser, width, height, scale, mobile)
        layout = browser.run(LAYOUT)
        expect(f"{what}, {when}: the page's sideways scroll", layout["sideways"], 0)
        expect(f"{what}, {when}: elements beyond the page's width", layout["wide"], [])
        expect(f"{what}, {when}: the window's width", layout["window"], 683)
        expect(f"{what}, {when}: the window's frame scrolls sideways", layout["frameScrolls"], True)


def main(site_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with Site(site_dir) as site, Browser() as browser:
        browser.open(site.url("index.html"))
        browser.wait_ready()
        browser.wait("the panel's program", lambda d: d.execute_script(
            "return !!document.getElementById('panel-ask') && !document.getElementById('panel-ask').disabled"))
        check_layout(browser, "at the start")
        expect("entries without inputmode decimal", browser.run(KEYBOARDS), [])

        browser.run("""
            arguments[0].forEach((text, i) => { document.getElementById('E' + (i + 1)).value = text; });
            document.getElementById('Button1').click();""", COMPUTED.entries)
        browser.wait("the design after Calculate", lambda d: d.execute_script(
            "return document.getElementById('voltira-panel').dataset.outcome === 'Computed'"))
        browser.run("document.getElementById('panel-mode-supply').click();"
                "delete document.getElementById('voltira-panel').dataset.outcome;"
                "document.getElementById('panel-ask').click()")
        browser.wait("the design from the supply", lambda d: d.execute_script(
            "return !!document.getElementById('voltira-panel').dataset.outcome"))
        check_layout(browser, "after Calculate and Design")

        # The error box within the narrowest screen, its OK in reach.
        view(browser, 320, 640, 1, True)
        browser.run("""
            document.getElementById('E1').value = 'x';
            document.getElementById('Button1').click();""")
        browser.wait("the error box", lambda d: d.execute_script("return !!document.querySelector('dialog[open]')"))
        expect("a 320-pixel phone: the error box's left and right within the screen", browser.run("""
            const r = document.querySelector('dialog[open]').getBoundingClientRect();
            return [r.left >= 0, r.right <= document.documentElement.clientWidth];"""), [True, True])
        browser.run("document.querySelector('dialog[open] button').click()")
        browser.run("""
            arguments[0].forEach((text, i) => { document.getElementById('E' + (i + 1)).value = text; });
            delete document.getElementById('voltira-panel').dataset.outcome;
            document.getElementById('Button1').click();""", COMPUTED.entries)
        browser.wait("the design after Calculate", lambda d: d.execute_script(
            "return document.getElementById('voltira-panel').dataset.outcome === 'Computed'"))

        for name, width, height, scale, mobile in SCREENSHOTS:
            view(browser, width, height, scale, mobile)
            browser.run("window.scrollTo(0, 0)")
            browser.driver.save_screenshot(os.path.join(out_dir, name))
        view(browser, 390, 844, 1, True)
        browser.run("document.getElementById('voltira-window').style.zoom = String((390 - 16) / 683)")
        browser.driver.save_screenshot(os.path.join(out_dir, "web-390x844-scaled.png"))


if __name__ == "__main__":
    run_test(main, 2)
