"""A private X desktop for the scripts that drive or time the real window:
an X server, a window manager, real key and mouse events, and bounded waits;
and the scenario every real-window test runs on its backend: the entries
typed, the keys pressed and the results and messages expected.

Used by the real-window tests (tests/app on Qt, tests/win on Wine, tests/web
on the page in Chromium, which needs no X tools to import the rows) and the
start-up measurements (bench/startup); each puts this folder on its import
path.
"""

import os
import subprocess
import tempfile
import time
from typing import List, NamedTuple

BOUND = 20.0  # seconds for any one condition


class Failure(Exception):
    pass


def expect(what, actual, wanted):
    if actual != wanted:
        raise Failure(f"{what}: got {actual!r}, want {wanted!r}")


def wait_until(what, condition, bound=BOUND):
    """Polls `condition` until it returns a true value, for at most `bound` s."""
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {bound:.0f} s")
        time.sleep(0.02)


def wait_for(what, read, wanted, bound=BOUND):
    """Polls `read` until it gives `wanted`, for at most `bound` s; the
    failure names the last value read."""
    deadline = time.monotonic() + bound
    while True:
        value = read()
        if value == wanted:
            return
        if time.monotonic() > deadline:
            raise Failure(f"{what}: got {value!r}, want {wanted!r} (waited {bound:.0f} s)")
        time.sleep(0.02)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def xdotool(*arguments):
    return run("xdotool", *arguments)


def start_xvfb(make_default=True):
    """A private X server on the first free display; with make_default,
    DISPLAY names it from now on. Returns the server process and its display
    name."""
    for _ in range(5):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()  # written once the server takes clients
        if not number:
            xvfb.kill()
            xvfb.wait()
            raise Failure("Xvfb did not start")
        display = ":" + number
        # A server of another test that is ending on the same display number
        # can take the new server's socket with it: only a server that a
        # client reaches is used.
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            if make_default:
                os.environ["DISPLAY"] = display
            return xvfb, display
        xvfb.kill()
        xvfb.wait()
    raise Failure("no Xvfb that clients can reach, in five tries")


def start_openbox():
    """openbox on DISPLAY, once it manages the screen. An openbox that ends,
    or does not take the screen within the bound, is replaced, up to three
    times; the last one's own words go into the failure."""
    def managing():
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                             capture_output=True, text=True).stdout
        return "window id" in out

    said = ""
    for _ in range(3):
        with tempfile.TemporaryFile() as errors:
            openbox = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=errors)
            try:
                wait_until("openbox managing the screen", lambda: managing() or openbox.poll() is not None)
            except Failure:
                pass
            if openbox.poll() is None and managing():
                return openbox
            if openbox.poll() is None:
                openbox.kill()
            openbox.wait()
            errors.seek(0)
            said = errors.read().decode(errors="replace").strip()
    raise Failure(f"openbox did not manage the screen of {os.environ.get('DISPLAY')} in three tries"
                  + (f": {said}" if said else ""))


def press_keys(*keys):
    """Real key presses, as xdotool names them ("Tab", "space", "Return")."""
    xdotool("key", "--clearmodifiers", *keys)


def type_text(text):
    if text:
        xdotool("type", "--clearmodifiers", "--delay", "5", "--", text)


# --- the scenario ---------------------------------------------------------------
#
# What a screen reader announces for E1 .. E8: the caption beside each entry,
# and for the two deviations also the heading they stand under.
ENTRY_NAMES = [
    "Stabilized voltage Uctab = Un, V",
    "Maximum current of the load (passport), mA",
    "Minimum current of the load (passport), mA",
    "Deflection Uinput from nominal importance, %, lower",
    "Deflection Uinput from nominal importance, %, upper",
    "Maximum current to stabilizations through VD1, mA",
    "Minimum current to stabilizations through VD1, mA",
    "The dynamic resistance of the diode Zener VD1, Rd, Om",
]
# The description of the result labels L1 .. L4: the caption beside each.
RESULT_CAPTIONS = [
    "Factor to stabilizations, Kstab., units",
    "Input voltage Uinput, V",
    "Resistance R1, Om",
    "Power, standing out in R1, W",
]
# The message labels and their texts.
MESSAGES = {
    "L9": "Please, check the input data!",
    "L10": "Please, change selected diode Zener",
    "L11": "more powerful or reduce the current through it!  ",
}

# The keyboard: from E1, eight Tabs reach Calculate and nine Close; from
# Calculate, two Tabs (Close, then E1) come back to E1 with its text selected.
TABS_FROM_E1_TO_CALCULATE = 8
TABS_FROM_E1_TO_CLOSE = 9
TABS_FROM_CALCULATE_TO_E1 = 2


class Road(NamedTuple):
    """One Calculate: the texts typed into E1 .. E8, the results L1 .. L4 and
    the message labels shown afterwards."""
    entries: List[str]
    results: List[str]
    messages: List[str]


# The window as it opens, calculated at once: every entry "0".
ALL_ZERO = Road(["0"] * 8, ["0", "0", "0", "0.00"], ["L9"])
COMPUTED = Road(["9", "20", "5", "10", "10", "40", "5", "10"], ["9", "14", "138", "0.28"], [])
DIODE_UNSUITABLE = Road(["9", "20", "0", "10", "10", "20", "5", "10"], ["0", "0", "0", "0.00"], ["L10", "L11"])
# Corrected entries after DIODE_UNSUITABLE clear its messages.
CORRECTED = Road(["5.6", "10", "0", "10", "15", "30", "3", "20"], ["4", "8", "116", "0.10"], [])
# The Calculates both real-window tests take in turn, with the key that
# presses Calculate: Enter once, Space otherwise.
CALCULATE_ROADS = [(COMPUTED, "Return"), (DIODE_UNSUITABLE, "space"), (CORRECTED, "space")]

# An entry that is no number: the error box instead of results.
CONVERSION_ERROR_ENTRIES = ["9", "20", "abc", "10", "10", "40", "5", "10"]
CONVERSION_ERROR_TEXT = "'abc' is not a valid floating point value."
ERROR_BOX_CAPTION = "Voltira"


class XKeyboard:
    """Real X key presses and typing (xdotool)."""
    press_keys = staticmethod(press_keys)
    type_text = staticmethod(type_text)


def calculate_row(window, entries, press="space", keyboard=XKeyboard):
    """From the focus on Calculate: Tab round to E1, type the eight entries,
    Tab on to Calculate and press it with the keyboard. `window` tells its
    focused control (`focused()`, compared with `window.CALCULATE`) and its
    entry texts (`entry_texts()`); `keyboard` presses keys by their xdotool
    names and types texts (`press_keys`, `type_text`), on the X desktop
    unless another is given (the page's, in Chromium)."""
    expect("focus before typing", window.focused(), window.CALCULATE)
    keyboard.press_keys(*["Tab"] * TABS_FROM_CALCULATE_TO_E1)
    for text in entries:
        keyboard.type_text(text)
        keyboard.press_keys("Tab")
    wait_for("entries typed", window.entry_texts, list(entries))
    keyboard.press_keys(press)


def road(window, row, press="space", keyboard=XKeyboard):
    """One Calculate of `row` from the focus on Calculate: the results and
    messages it leaves (`results()`, `messages()`)."""
    calculate_row(window, row.entries, press, keyboard)
    wait_for(f"{' '.join(row.entries)} -> results", window.results, row.results)
    expect(f"{' '.join(row.entries)}: visible messages", window.messages(), row.messages)
