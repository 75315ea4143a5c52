"""The page by keyboard and screen reader, in headless Chromium: Tab from the
page's start goes through the window's controls in the design's order and
on through the panel to the page's end, Shift+Tab all the way back, with no
trap; no positive tabindex; every control shows a focus ring; the page has an
h1; after Calculate only the panel's status line is announced; the
panel's texts stand at 4.5:1 or more against their ground and its
controls' borders at 3:1 or more, and so do the page's own lines (loading,
a new version, "Voltira has ended."). The window's own designed colours are
the design's and are not measured here (L9 "Please, check the input data!"
is #0000ff on #ff0000, 2.14:1).

    keyboard_test.py SITE_DIR
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

from browser import Browser, Failure, ServedSite, expect, run_test  # noqa: E402
from xdesktop import COMPUTED  # noqa: E402

WINDOW_ORDER = ["E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "Button1", "BitBtn1"]
# After Calculate, the panel: the netlist link, the command line's copy
# button, the whole answer's fold, then the form: the two ways to ask (one
# stop), the sheet's options, Design.
PANEL_ORDER = ["panel-netlist", "panel-copy", "SUMMARY", "panel-mode-window", "opt-resistor-tolerance",
               "opt-zener-tolerance", "opt-zener-test-current", "opt-output-tolerance", "opt-output-range",
               "opt-load-never-unplugged", "panel-ask"]
# The form's controls for the design from the supply, in the order of the
# page: whatever voltira-calc's option table gives, every one of them once.
SUPPLY_CONTROLS = """
return [...document.querySelectorAll('#panel-form input, #panel-form select, #panel-form button')]
    .filter((e) => e.getClientRects().length > 0 && !(e.type === 'radio' && !e.checked)).map((e) => e.id);
"""
OUTSIDE = "(outside the page)"

FOCUSED = """
const e = document.activeElement;
return !e || e === document.body || e === document.documentElement ? arguments[0] : e.id || e.tagName;
"""

# What the focused element shows of its focus: its outline's style and width.
RING = """
const style = getComputedStyle(document.activeElement);
return [style.outlineStyle, parseFloat(style.outlineWidth)];
"""

# Every element of the page outside the window that shows text of its own,
# with its colour against its ground (the first ancestor's background that is
# not transparent), as WCAG computes contrast; and every panel control's
# border against the panel's ground.
CONTRASTS = """
const channel = (c) => { c /= 255; return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4); };
const rgb = (text) => text.match(/[\\d.]+/g).map(Number);
const luminance = ([r, g, b]) => 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
const ratio = (a, b) => {
    const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
};
const ground = (element) => {
    for (let e = element; e; e = e.parentElement) {
        const colour = rgb(getComputedStyle(e).backgroundColor);
        if (colour.length < 4 || colour[3] > 0) return colour.slice(0, 3);
    }
    return [255, 255, 255];
};
const texts = [];
for (const element of document.querySelectorAll('body *')) {
    if (element.closest('#voltira-window, #voltira-box, script, noscript, .visually-hidden')) continue;
    const own = [...element.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '');
    if (!own || element.getClientRects().length === 0) continue;
    texts.push([element.id || element.tagName, ratio(rgb(getComputedStyle(element).color).slice(0, 3),
                                                      ground(element))]);
}
const controls = [];
for (const element of document.querySelectorAll('#voltira-panel input, #voltira-panel select')) {
    controls.push([element.id, ratio(rgb(getComputedStyle(element).borderTopColor).slice(0, 3),
                                     ground(element.parentElement))]);
}
return [texts, controls];
"""


def tab(browser, shift=False):
    actions = ActionChains(browser.driver)
    if shift:
        actions.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
    else:
        actions.send_keys(Keys.TAB)
    actions.perform()


def walk(browser, shift, bound=60):
    """The ids Tab (or Shift+Tab) visits from where the focus is until it
    leaves the page, or comes round to the first it visited (headless
    Chromium, having no toolbar to go to, goes from the page's end to its
    start); a focus met again before that is a trap, and fails, naming the
    path."""
    visited = []
    rings = {}
    while len(visited) < bound:
        tab(browser, shift)
        focused = browser.run(FOCUSED, OUTSIDE)
        if focused == OUTSIDE or visited and focused == visited[0]:
            return visited, rings
        if focused in visited:
            raise Failure(f"{'Shift+' if shift else ''}Tab trapped: back at {focused} after {visited}")
        visited.append(focused)
        rings[focused] = browser.run(RING)
    raise Failure(f"{'Shift+' if shift else ''}Tab did not leave the page after {bound} steps: {visited}")


def check_contrast(browser, what):
    texts, controls = browser.run(CONTRASTS)
    low = [(name, round(value, 2)) for name, value in texts if value < 4.5]
    expect(f"{what}: texts below 4.5:1", low, [])
    low = [(name, round(value, 2)) for name, value in controls if value < 3]
    expect(f"{what}: panel controls' borders below 3:1", low, [])


def main(site_dir):
    with ServedSite(site_dir) as site, Browser() as browser:
        browser.open(site.url("index.html"))
        browser.wait_ready()
        browser.wait("the panel's program", lambda d: d.execute_script(
            "return !!document.getElementById('panel-ask') && !document.getElementById('panel-ask').disabled"))
        expect("elements with a positive tabindex", browser.run(
            "return [...document.querySelectorAll('[tabindex]')].filter(e => e.tabIndex > 0).map(e => e.id)"), [])
        expect("the page's h1", browser.run(
            "return [...document.querySelectorAll('h1')].filter(e => !e.closest('dialog')).map(e => e.textContent)"),
            ["Voltira: a Zener-diode shunt regulator designer"])
        check_contrast(browser, "at the start")

        browser.run("""
            arguments[0].forEach((text, i) => { document.getElementById('E' + (i + 1)).value = text; });
            document.getElementById('Button1').click();""", COMPUTED.entries)
        browser.wait("the panel's answer", lambda d: d.execute_script(
            "return document.getElementById('voltira-panel').dataset.outcome === 'Computed'"))
        check_contrast(browser, "after Calculate")
        # What a screen reader announces after Calculate: the panel's status
        # line, the verdict and R1 in one line, not the whole sheet.
        live = browser.run(
            "return [...document.querySelectorAll('#voltira-panel [aria-live], #voltira-panel [role=status]')]"
            ".filter(e => e.textContent !== '').map(e => [e.id, e.textContent])")
        expect("the panel's live regions after Calculate", [name for name, _ in live], ["panel-status"])
        expect("the status line is one line, verdict first",
               ("\n" in live[0][1], live[0][1].split(":")[0] in ("Works", "Does not work")), (False, True))

        # From E1 back out of the page (nothing comes before the window),
        # then in again from the page's start, through everything, and back.
        browser.run("document.getElementById('E1').focus()")
        before, _ = walk(browser, shift=True)
        expect("Shift+Tab from E1", before, [])
        forward, rings = walk(browser, shift=False)
        expect("Tab from the page's start", forward, WINDOW_ORDER + PANEL_ORDER)
        browser.run("document.getElementById(arguments[0]).focus()", forward[-1])
        backward, _ = walk(browser, shift=True)
        expect("Shift+Tab from the page's last control", backward, list(reversed(forward))[1:])
        no_ring = [name for name, (style, width) in rings.items() if style == "none" or width < 1]
        expect("controls without a focus ring", no_ring, [])

        # The design from the supply: Tab from the way to ask through every
        # control of its form to the page's end, and Shift+Tab back.
        browser.run("document.getElementById('panel-mode-supply').click()")
        controls = browser.run(SUPPLY_CONTROLS)
        browser.run("document.getElementById('panel-mode-supply').focus()")
        forward, rings = walk(browser, shift=False)
        # (Headless Chromium goes on from the page's end to its start.)
        expect("Tab through the supply's form and on out of it",
               ["panel-mode-supply"] + forward[:len(controls)], controls + ["E1"])
        browser.run("document.getElementById('panel-ask').focus()")
        backward, _ = walk(browser, shift=True)
        expect("Shift+Tab back through the supply's form", list(reversed(backward[:len(controls) - 1])),
               controls[:-1])
        no_ring = [name for name, (style, width) in rings.items() if style == "none" or width < 1]
        expect("the supply's controls without a focus ring", no_ring, [])
        browser.run("document.getElementById('panel-mode-window').click()")

        browser.run("document.getElementById('BitBtn1').click()")
        browser.wait("the page says Voltira has ended",
                     lambda d: d.execute_script("return !document.getElementById('voltira-ended').hidden"))
        check_contrast(browser, "ended")


if __name__ == "__main__":
    run_test(main)
