"""The window as a page, in headless Chromium: every control's caption and
bounds against the design, the Calculate rows shared with the X11 and Wine
window tests (every outcome), the error box, the tab order, Space and Enter
on the buttons, the accessibility tree's names, Close and starting again.

    window_test.py SITE_DIR
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from fontTools.ttLib import TTFont  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

from browser import Browser, Site, expect, run_test  # noqa: E402
from xdesktop import (ALL_ZERO, CALCULATE_ROADS, CONVERSION_ERROR_ENTRIES, CONVERSION_ERROR_TEXT,  # noqa: E402
                      DIODE_UNSUITABLE, ENTRY_NAMES, ERROR_BOX_CAPTION, MESSAGES, RESULT_CAPTIONS,
                      TABS_FROM_E1_TO_CALCULATE, TABS_FROM_E1_TO_CLOSE, wait_for)

LIBERATION = "/usr/share/fonts/truetype/liberation"
FACES = {("Times New Roman", True): "LiberationSerif-Bold", ("Times New Roman", False): "LiberationSerif-Regular"}
# The height of a line of "Times New Roman" at the window's sizes, as Windows
# gives it.
DESIGN_LINE_HEIGHT = {11: 13, 15: 17, 16: 19, 27: 31}

_fonts = {}


def advance(text, face, bold, size):
    """The width of `text` as the Qt window lays it out: each character's
    advance scaled to `size` pixels in FreeType's fixed-point arithmetic
    (a 16.16 scale, a 26.6 advance, rounded to whole pixels), summed; an
    empty text is one blank wide. The 27 px "A" of Liberation Serif,
    1479 units of 2048 = 19.4985 px, is 20 pixels so, not 19."""
    name = FACES[(face, bold)]
    if name not in _fonts:
        font = TTFont(os.path.join(LIBERATION, name + ".ttf"))
        _fonts[name] = (font.getBestCmap(), font["hmtx"], font["head"].unitsPerEm)
    cmap, hmtx, units = _fonts[name]
    scale = (size * 64 * 65536 + units // 2) // units  # FT_DivFix
    total = 0
    for ch in text or " ":
        advance_26_6 = (hmtx[cmap[ord(ch)]][0] * scale + 0x8000) >> 16  # FT_MulFix
        total += (advance_26_6 + 32) >> 6
    return total


# (name, tag, left, top, width, height, caption); a width of None is the
# label's text advance in its font, given as (face, bold, size).
SERIF_11 = ("Times New Roman", True, 11)
SERIF_15 = ("Times New Roman", True, 15)
SERIF_16 = ("Times New Roman", True, 16)
SERIF_27 = ("Times New Roman", False, 27)
# clang-format off
DESIGN = [
    ("StaticText1", "DIV",    120,   8, 473,  33, "Voltira", None),
    ("Label1",  "DIV",   9,  53, None, None, "Stabilized voltage Uctab = Un, V", SERIF_11),
    ("Label2",  "DIV",   9,  77, None, None, "Maximum current of the load (passport), mA", SERIF_11),
    ("Label3",  "DIV",   9, 101, None, None, "Minimum current of the load (passport), mA", SERIF_11),
    ("Label4",  "DIV",   9, 125, None, None, "Deflection Uinput from nominal importance, %", SERIF_11),
    ("Label6",  "DIV", 278, 126, None, None, "lower", SERIF_11),
    ("Label8",  "DIV", 278, 150, None, None, "upper", SERIF_11),
    ("Label10", "DIV", 432,  48, None, None, "Principle scheme of the node", SERIF_16),
    ("Label18", "DIV",   9, 174, None, None, "Maximum current to stabilizations through VD1, mA", SERIF_11),
    ("Label19", "DIV",   9, 198, None, None, "Minimum current to stabilizations through VD1, mA", SERIF_11),
    ("Label20", "DIV",   9, 222, None, None, "The dynamic resistance of the diode Zener VD1, Rd, Om", SERIF_11),
    ("Label21", "DIV",  43, 304, None, None, "Factor to stabilizations, Kstab., units", SERIF_11),
    ("Label12", "DIV",  43, 328, None, None, "Input voltage Uinput, V", SERIF_11),
    ("Label13", "DIV", 392, 304, None, None, "Resistance R1, Om", SERIF_11),
    ("Label14", "DIV", 392, 328, None, None, "Power, standing out in R1, W", SERIF_11),
    ("L1",      "DIV", 259, 304, None, None, "", SERIF_15),
    ("L2",      "DIV", 259, 328, None, None, "", SERIF_15),
    ("L3",      "DIV", 576, 304, None, None, "", SERIF_15),
    ("L4",      "DIV", 576, 328, None, None, "", SERIF_15),
    ("Image1",  "CANVAS", 424, 72, 252, 153, "", None),
    ("E1", "INPUT", 334,  51, 81, 21, "0", None),
    ("E2", "INPUT", 334,  75, 81, 21, "0", None),
    ("E3", "INPUT", 334,  99, 81, 21, "0", None),
    ("E4", "INPUT", 334, 123, 81, 21, "0", None),
    ("E5", "INPUT", 334, 147, 81, 21, "0", None),
    ("E6", "INPUT", 334, 171, 81, 21, "0", None),
    ("E7", "INPUT", 334, 195, 81, 21, "0", None),
    ("E8", "INPUT", 334, 219, 81, 21, "0", None),
    ("Button1", "BUTTON", 24, 264, 641, 33, "Calculate Kstab., resistance R1, his power and input voltage Uinput", None),
    ("BitBtn1", "BUTTON", 512, 232, 89, 25, "Close", None),
]
# The messages, hidden until a calculation calls for them: (name, left, top).
MESSAGE_PLACES = [("L9", 184, 355), ("L10", 145, 356), ("L11", 76, 388)]
# clang-format on
# The hint (tooltip) and the start of the CSS pointer of the controls that
# name them.
HINTS_AND_POINTERS = [
    ("Button1", "Calculate Kstab., resistance R1, his power and input voltage Uinput", "pointer"),
    ("BitBtn1", "Output from program", "pointer"),
    ("E1", "The input data", "text"),  # an entry box's own pointer
    ("L1", "Output given (the result).", "text"),
    ("Image1", "Principle scheme of the Voltira", 'url("data:image/png'),
    ("StaticText1", "Voltira", "crosshair"),
    ("Label10", "Principle scheme of the node", "auto"),
    ("L9", "Please, check the input data!", "auto"),
]
ENTRIES = [f"E{i}" for i in range(1, 9)]
RESULTS = ["L1", "L2", "L3", "L4"]

GEOMETRY = """
const e = document.getElementById(arguments[0]);
const w = document.getElementById('voltira-window').getBoundingClientRect();
const r = e.getBoundingClientRect();
const caption = e.tagName === 'INPUT' ? e.value : e.textContent;
return [e.tagName, r.left - w.left, r.top - w.top, r.width, r.height, caption, !e.hidden && r.width > 0];
"""


class PageKeyboard:
    """Real key events in the page (chromedriver's input), by the names the
    X desktop's keyboard takes."""

    NAMES = {"Tab": Keys.TAB, "Return": Keys.ENTER, "space": Keys.SPACE, "Escape": Keys.ESCAPE}

    def __init__(self, browser):
        self.browser = browser

    def press_keys(self, *keys):
        actions = ActionChains(self.browser.driver)
        for key in keys:
            actions.send_keys(self.NAMES[key])
        actions.perform()

    def type_text(self, text):
        if text:
            ActionChains(self.browser.driver).send_keys(text).perform()


class PageWindow:
    """The window in the page, as the shared scenario reads a window."""

    CALCULATE = "Button1"

    def __init__(self, browser):
        self.browser = browser

    def focused(self):
        return self.browser.run("return document.activeElement.id")

    def entry_texts(self):
        return self.browser.run("return arguments[0].map(n => document.getElementById(n).value)", ENTRIES)

    def results(self):
        return self.browser.run("return arguments[0].map(n => document.getElementById(n).textContent)", RESULTS)

    def messages(self):
        return self.browser.run("return arguments[0].filter(n => !document.getElementById(n).hidden)",
                                list(MESSAGES))

    def box_open(self):
        return self.browser.run("return document.getElementById('voltira-box').open")

    def selection(self, name):
        return self.browser.run(
            "const e = document.getElementById(arguments[0]); return [e.selectionStart, e.selectionEnd];", name)


def shift_tab(browser, count=1):
    actions = ActionChains(browser.driver).key_down(Keys.SHIFT)
    for _ in range(count):
        actions.send_keys(Keys.TAB)
    actions.key_up(Keys.SHIFT).perform()


def calculate_row(window, entries, press, keyboard):
    """The shared scenario's Calculate as the page has it: from the focus on
    Calculate, Shift+Tab back to E1 (in the page Tab goes on from Close into
    the panel, not round to E1), type the eight entries with a Tab after
    each, which ends on Calculate, and press it with the keyboard."""
    expect("focus before typing", window.focused(), window.CALCULATE)
    shift_tab(window.browser, TABS_FROM_E1_TO_CALCULATE)
    expect("Shift+Tabs from Calculate", window.focused(), "E1")
    for text in entries:
        keyboard.type_text(text)
        keyboard.press_keys("Tab")
    wait_for("entries typed", window.entry_texts, list(entries))
    keyboard.press_keys(press)


def road(window, row, press, keyboard):
    calculate_row(window, row.entries, press, keyboard)
    wait_for(f"{' '.join(row.entries)} -> results", window.results, row.results)
    expect(f"{' '.join(row.entries)}: visible messages", window.messages(), row.messages)


def check_design(browser):
    expect("the page's title", browser.run("return document.title"), "Voltira")
    expect("the window's client size",
           browser.run("const r = document.getElementById('voltira-window').getBoundingClientRect();"
                       "return [r.width, r.height]"), [683, 427])
    for name, tag, left, top, width, height, caption, font in DESIGN:
        if font is not None:
            face, bold, size = font
            width = advance(caption, face, bold, size)
            height = DESIGN_LINE_HEIGHT[size]
        got = browser.run(GEOMETRY, name)
        expect(f"{name}: element, bounds, caption, shown", got, [tag, left, top, width, height, caption, True])
    for name, left, top in MESSAGE_PLACES:
        expect(f"{name} hidden at the start", browser.run(GEOMETRY, name)[6], False)
    for name, hint, pointer in HINTS_AND_POINTERS:
        got = browser.run("const e = document.getElementById(arguments[0]);"
                          "return [e.title, getComputedStyle(e).cursor.slice(0, arguments[1])]", name, len(pointer))
        expect(f"{name}: hint and pointer", got, [hint, pointer])


def check_shown_messages(browser, names):
    """The messages shown: at their designed places, as wide as their text
    in 27 px "Times New Roman"."""
    places = {name: (left, top) for name, left, top in MESSAGE_PLACES}
    for name in names:
        left, top = places[name]
        text = MESSAGES[name]
        expect(f"{name} shown: bounds and caption", browser.run(GEOMETRY, name),
               ["DIV", left, top, advance(text, *SERIF_27), DESIGN_LINE_HEIGHT[27], text, True])


def check_result_widths(browser, window, what):
    """The result labels sized to the results they show, as the Qt window
    sizes them in 15 px "Times New Roman"."""
    for name, text in zip(RESULTS, window.results()):
        left, top = [(l, t) for n, _, l, t, _, _, _, _ in DESIGN if n == name][0]
        expect(f"{what}: {name} bounds for {text!r}", browser.run(GEOMETRY, name),
               ["DIV", left, top, advance(text, *SERIF_15), DESIGN_LINE_HEIGHT[15], text, True])


def check_accessibility(browser):
    """The names and descriptions the accessibility tree gives the entries,
    the results (named by their caption and what they show) and the
    buttons, as a screen reader reads them."""
    tree = browser.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    by_backend = {}
    for node in tree:
        if "backendDOMNodeId" in node:
            by_backend[node["backendDOMNodeId"]] = node
    document = browser.driver.execute_cdp_cmd("DOM.getDocument", {"depth": -1})

    def backend_id(element_id):
        found = browser.driver.execute_cdp_cmd(
            "DOM.querySelector", {"nodeId": document["root"]["nodeId"], "selector": f"#{element_id}"})
        return browser.driver.execute_cdp_cmd("DOM.describeNode", {"nodeId": found["nodeId"]})["node"]["backendNodeId"]

    def value(node, field):
        return node.get(field, {}).get("value", "")

    for entry, name in zip(ENTRIES, ENTRY_NAMES):
        node = by_backend[backend_id(entry)]
        expect(f"{entry}: role and accessible name", (value(node, "role"), value(node, "name")), ("textbox", name))
    results = browser.run("return arguments[0].map(n => document.getElementById(n).textContent)", RESULTS)
    for result, caption, text in zip(RESULTS, RESULT_CAPTIONS, results):
        node = by_backend.get(backend_id(result), {})
        expect(f"{result}: accessible description", value(node, "description"), caption)
        expect(f"{result}: role and accessible name", (value(node, "role"), value(node, "name")),
               ("definition", f"{caption}: {text or 'not calculated'}"))
    for button, name in [("Button1", "Calculate Kstab., resistance R1, his power and input voltage Uinput"),
                         ("BitBtn1", "Close")]:
        node = by_backend[backend_id(button)]
        expect(f"{button}: role and accessible name", (value(node, "role"), value(node, "name")), ("button", name))


def check_tab_order(browser, window, keyboard):
    browser.run("document.getElementById('E1').focus()")
    keyboard.press_keys(*["Tab"] * TABS_FROM_E1_TO_CALCULATE)
    expect(f"{TABS_FROM_E1_TO_CALCULATE} Tabs from E1", window.focused(), "Button1")
    keyboard.press_keys("Tab")
    expect(f"{TABS_FROM_E1_TO_CLOSE} Tabs from E1", window.focused(), "BitBtn1")
    keyboard.press_keys("Tab")
    expect("Tab from Close goes on out of the window, to the panel's first control", window.focused(), browser.run(
        "return [...document.querySelectorAll('#voltira-panel a[href], #voltira-panel button, #voltira-panel input')]"
        ".find((e) => e.getClientRects().length > 0 && !e.disabled && e.tabIndex >= 0).id"))
    shift_tab(browser, TABS_FROM_E1_TO_CLOSE + 1)
    expect("Shift+Tabs from the panel back to", window.focused(), "E1")
    expect("E1 entered by Shift+Tab: its text selected", window.selection("E1"), [0, 1])
    keyboard.press_keys("Tab")
    keyboard.press_keys("Escape", "Return")
    expect("Esc and Enter in an entry: the focus stays", window.focused(), "E2")
    expect("Esc and Enter in an entry: no error box, no message", (window.box_open(), window.messages()),
           (False, []))
    browser.run("document.getElementById('BitBtn1').focus()")
    shift_tab(browser)
    expect("Shift+Tab from Close", window.focused(), "Button1")
    browser.run("document.getElementById('E1').focus()")
    shift_tab(browser)
    expect("Shift+Tab from E1 leaves the window (to what comes before it)", window.focused() in ENTRIES + [
        "Button1", "BitBtn1"], False)


def click_and_wait(browser, name):
    """Clicks a button and waits for the page's notice that its handler (and
    any box it showed) is done: the notice comes after the box closes."""
    browser.run("window.lastClick = null;"
                "document.addEventListener('voltira-click', e => { window.lastClick = e.detail.name; }, {once: true});"
                "document.getElementById(arguments[0]).click();", name)


def check_error_box(browser, window, keyboard):
    """An entry that is no number: the box, modal, captioned and worded as
    designed; Enter, Esc and OK close it; the focus comes back; the results
    and messages stay as they were."""
    before = window.results()
    for close_with in ["Return", "Escape", "OK"]:
        calculate_row(window, CONVERSION_ERROR_ENTRIES, "space", keyboard)
        browser.wait("the error box open", lambda d: window.box_open())
        expect("the box is modal", browser.run("return document.getElementById('voltira-box').matches(':modal')"),
               True)
        expect("the box's caption and text",
               browser.run("const b = document.getElementById('voltira-box');"
                           "return [b.querySelector('.box-caption').textContent,"
                           " b.querySelector('.box-text').textContent, !b.querySelector('.box-icon').hidden]"),
               [ERROR_BOX_CAPTION, CONVERSION_ERROR_TEXT, True])
        expect("the box's OK has the focus", browser.run("return document.activeElement.className"), "box-ok")
        # The window under the box takes no click while it is up.
        expect("the window is inert under the box",
               browser.run("const b = document.getElementById('Button1').getBoundingClientRect();"
                           "const e = document.elementFromPoint(b.left + 5, b.top + 5);"
                           "return e !== null && e.closest('#voltira-window') === null"),
               True)
        if close_with == "OK":
            browser.run("document.querySelector('#voltira-box .box-ok').click()")
        else:
            keyboard.press_keys(close_with)
        browser.wait(f"the box closed by {close_with}", lambda d: not window.box_open())
        expect(f"focus after the box closed by {close_with}", window.focused(), "Button1")
        expect("results after the error", window.results(), before)
        expect("messages after the error", window.messages(), [])


def check_focus_moved_at_once(browser, window, keyboard):
    """A focus moved the moment the box closes (a Tab typed at once) stays
    where it went: the box's close event, which comes a task later, does not
    take it back."""
    # The click notice comes once the program is done, after the close event.
    browser.run("window.lastClick = null;"
                "document.addEventListener('voltira-click', e => { window.lastClick = e.detail.name; }, {once: true});")
    calculate_row(window, CONVERSION_ERROR_ENTRIES, "space", keyboard)
    browser.wait("the error box open", lambda d: window.box_open())
    browser.run("document.getElementById('voltira-box').close(); document.getElementById('E3').focus();")
    browser.wait_for("the box's close event handled", lambda: browser.run("return window.lastClick"), "Button1")
    expect("focus moved at once after the box closed", window.focused(), "E3")
    browser.run("document.getElementById('Button1').focus()")


def check_click_notice(browser, window):
    """voltira-click comes once the handler is done: after a Calculate that
    showed the box, only once the box is closed."""
    for entry, text in zip(ENTRIES, CONVERSION_ERROR_ENTRIES):
        browser.run("const e = document.getElementById(arguments[0]); e.value = arguments[1];"
                    "e.dispatchEvent(new Event('input'));", entry, text)
    click_and_wait(browser, "Button1")
    browser.wait("the error box open", lambda d: window.box_open())
    expect("no click notice while the box is up", browser.run("return window.lastClick"), None)
    browser.run("document.getElementById('voltira-box').close()")
    browser.wait_for("the click notice after the box", lambda: browser.run("return window.lastClick"), "Button1")


def check_close(browser, window):
    """Close ends the program: the window goes, the page says so and starts
    it again on request."""
    browser.run("document.getElementById('BitBtn1').focus()")
    PageKeyboard(browser).press_keys("space")
    browser.wait("the page says Voltira has ended",
                 lambda d: d.execute_script("return !document.getElementById('voltira-ended').hidden"))
    expect("the window gone", browser.run("return document.getElementById('voltira-window').hidden && "
                                          "document.querySelectorAll('#voltira-window > *').length"), 0)
    expect("the ended page's text",
           browser.run("return document.getElementById('voltira-ended').innerText.trim().split('\\n')[0]"),
           "Voltira has ended.")
    browser.run("document.getElementById('voltira-restart').click()")
    browser.wait_ready()
    expect("started again: E1 focused and every entry 0", (window.focused(), window.entry_texts()),
           ("E1", ["0"] * 8))


def check_decimal_comma(site):
    """A browser whose language is German: entries read and results written
    with the decimal comma; a point is then no number."""
    with Browser(lang="de-DE") as browser:
        browser.open(site.url("index.html"))
        browser.wait_ready()
        window = PageWindow(browser)
        for texts, results, box_text in [
            (["5,6", "10", "0", "10", "15", "30", "3", "20"], ["4", "8", "116", "0,10"], None),
            (["5.6", "10", "0", "10", "15", "30", "3", "20"], ["4", "8", "116", "0,10"],
             "'5.6' is not a valid floating point value."),
        ]:
            for entry, text in zip(ENTRIES, texts):
                browser.run("const e = document.getElementById(arguments[0]); e.value = arguments[1];"
                            "e.dispatchEvent(new Event('input'));", entry, text)
            click_and_wait(browser, "Button1")
            if box_text is not None:
                browser.wait("the error box open", lambda d: window.box_open())
                expect("de-DE: the box's text", browser.run(
                    "return document.querySelector('#voltira-box .box-text').textContent"), box_text)
                PageKeyboard(browser).press_keys("Return")
            browser.wait_for(f"de-DE: {' '.join(texts)} -> handled", lambda: browser.run("return window.lastClick"),
                             "Button1")
            expect(f"de-DE: {' '.join(texts)} -> results", window.results(), results)
            check_result_widths(browser, window, f"de-DE: {' '.join(texts)}")


def main(site_dir):
    with Site(site_dir) as site, Browser() as browser:
        browser.open(site.url("index.html"))
        browser.wait_ready()
        window = PageWindow(browser)
        keyboard = PageKeyboard(browser)
        expect("the first focus", window.focused(), "E1")
        expect("E1 selected at the start", window.selection("E1"), [0, 1])
        check_design(browser)
        check_accessibility(browser)

        # The window as it opens, calculated at once with the mouse.
        browser.run("document.getElementById('Button1').click()")
        browser.wait_for("all-zero results", window.results, ALL_ZERO.results)
        expect("all-zero messages", window.messages(), ALL_ZERO.messages)
        check_shown_messages(browser, ALL_ZERO.messages)

        browser.run("document.getElementById('Button1').focus()")
        for row, press in CALCULATE_ROADS:
            road(window, row, press, keyboard)
        check_result_widths(browser, window, "after the Calculate rows")
        check_accessibility(browser)
        # A failed row after messages were shown hides them.
        road(window, DIODE_UNSUITABLE, "space", keyboard)
        check_shown_messages(browser, DIODE_UNSUITABLE.messages)
        check_error_box(browser, window, keyboard)
        check_focus_moved_at_once(browser, window, keyboard)
        check_tab_order(browser, window, keyboard)
        check_click_notice(browser, window)
        browser.run("document.getElementById('Button1').focus()")
        shift_tab(browser, TABS_FROM_E1_TO_CALCULATE)
        expect("Shift+Tabs from Calculate", window.focused(), "E1")
        check_close(browser, window)
        browser.expect_no_console_errors()
        check_decimal_comma(site)


if __name__ == "__main__":
    run_test(main)
