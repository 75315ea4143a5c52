#!/usr/bin/python3
"""The real Voltira on a real X server, driven as a person and read back as a
screen reader would.

Run inside a private D-Bus session (x11_window_test.sh does that). Starts its
own Xvfb and openbox, then the built program with Qt's accessibility bridge
on; types entries and presses keys with real X events (xdotool), reads the
window's texts through the AT-SPI tree (pyatspi), and checks:

- the road of one Calculate for InvalidInput, Computed and DiodeUnsuitable,
  and corrected entries clearing the diode messages;
- a conversion error: the error box with caption "Voltira" and its text,
  the main window taking no click or key while the box is up, Enter
  dismissing it, the main window active again, results kept, and the window
  working afterwards;
- Esc leaves the window open;
- closing by the Close button (mouse, and Enter on it), by the window
  manager's close request (as its close box sends), by Alt+F4 and by Close on
  the window menu ends the process with exit code 0;
- SIGTERM, SIGHUP and SIGINT (a desktop's log-out, a closed terminal, Ctrl+C)
  close the window and end the process with exit code 0 within a second, also
  while the error box is up;
- losing the X server under the window ends the process at once with exit
  code 1: Qt's X11 layer ends the process itself when its connection breaks,
  with no hook for the program to end otherwise.

Every wait is a bounded wait on a condition.
"""

import argparse
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xdesktop import (ALL_ZERO, BOUND, CALCULATE_ROADS, COMPUTED, CONVERSION_ERROR_ENTRIES,  # noqa: E402
                      CONVERSION_ERROR_TEXT, DIODE_UNSUITABLE, ENTRY_NAMES, ERROR_BOX_CAPTION, MESSAGES,
                      RESULT_CAPTIONS, TABS_FROM_E1_TO_CALCULATE, TABS_FROM_E1_TO_CLOSE, Failure,
                      calculate_row, expect, press_keys, road, run, start_openbox, start_xvfb, type_text,
                      wait_for, wait_until, xdotool)

SIGNAL_BOUND = 1.0  # seconds from a termination signal to the end of the process

# Client coordinates of control centres, from the window's design.
E1_CENTRE = (374, 61)
BUTTON1_CENTRE = (344, 280)
BITBTN1_CENTRE = (556, 244)


# --- the program --------------------------------------------------------------

class Voltira:
    """One running Voltira process, its main window and its AT-SPI tree."""

    # The accessible name of the Calculate button.
    CALCULATE = "Calculate Kstab., resistance R1, his power and input voltage Uinput"

    def __init__(self, executable):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   LC_ALL="C.UTF-8")
        self.process = subprocess.Popen([executable], env=env)
        self.window = wait_until("the main window mapped", self._main_window)
        xdotool("windowactivate", "--sync", self.window)
        wait_for("active window (the main window is %s)" % self.window, self.active_window, self.window)
        self.app = wait_until("Voltira in the accessibility tree", self._accessible_app)

    # X side

    def _windows_titled_voltira(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                                "--name", "^Voltira$"], capture_output=True, text=True).stdout
        return found.split()

    def _main_window(self):
        if self.process.poll() is not None:
            raise Failure(f"Voltira ended before its window showed, exit code {self.process.returncode}")
        for window in self._windows_titled_voltira():
            geometry = xdotool("getwindowgeometry", window)
            if "Geometry: 683x427" in geometry:
                return window
        return None

    def other_windows(self):
        return [w for w in self._windows_titled_voltira() if w != self.window]

    @staticmethod
    def active_window():
        result = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else None

    def key(self, *keys):
        press_keys(*keys)

    def type(self, text):
        type_text(text)

    def click(self, centre):
        xdotool("mousemove", "--window", self.window, str(centre[0]), str(centre[1]), "click", "1")

    def ended(self, what, bound=BOUND):
        try:
            code = self.process.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            raise Failure(f"{what}: the process still runs after {bound:g} s")
        if code != 0:
            raise Failure(f"{what}: exit code {code}, want 0")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    # AT-SPI side

    def _accessible_app(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clear_cache()
        for app in desktop:
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _descendants(self, node):
        node.clear_cache()
        for child in node:
            if child is None:
                continue
            yield child
            yield from self._descendants(child)

    def _top_levels(self):
        self.app.clear_cache()
        return [child for child in self.app if child is not None]

    def _main_frame(self):
        for top in self._top_levels():
            if any(n.getRoleName() == "push button" and n.name == "Close" for n in self._descendants(top)):
                return top
        raise Failure("the main window is not in the accessibility tree")

    def _controls(self):
        return list(self._descendants(self._main_frame()))

    def entry_texts(self):
        texts = {}
        for node in self._controls():
            if node.getRoleName() == "text" and node.name in ENTRY_NAMES:
                texts[node.name] = node.queryText().getText(0, -1)
        return [texts.get(caption) for caption in ENTRY_NAMES]

    def entry_names(self):
        """The accessible names of all entry boxes, in the order of the tree."""
        return [node.name for node in self._controls() if node.getRoleName() == "text"]

    def result_labels(self):
        """(name, description) of every label described by more than its own
        text (a label with a hint is described by it, and the captions' hints
        repeat them): the result labels, named by their value and described by
        the caption beside them."""
        return [(node.name, node.description) for node in self._controls()
                if node.getRoleName() == "label" and node.description and node.description != node.name]

    def results(self):
        found = {}
        for node in self._controls():
            if node.getRoleName() == "label" and node.description in RESULT_CAPTIONS:
                found[node.description] = node.name
        return [found.get(caption) for caption in RESULT_CAPTIONS]

    def messages(self):
        import pyatspi
        shown = []
        for name, text in MESSAGES.items():
            for node in self._controls():
                if node.getRoleName() == "label" and node.name == text:
                    if node.getState().contains(pyatspi.STATE_SHOWING):
                        shown.append(name)
        return shown

    def focused(self):
        import pyatspi
        for node in self._controls():
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node.name
        return None

    def error_box(self):
        """(caption, text, buttons) of the error box, or None while there is none."""
        for top in self._top_levels():
            nodes = list(self._descendants(top))
            buttons = [n.name for n in nodes if n.getRoleName() == "push button"]
            if "Close" in buttons:
                continue  # the main window
            texts = [n.name for n in nodes if n.getRoleName() == "label" and n.name]
            return top.name, texts, buttons
        return None


# --- the checks ---------------------------------------------------------------

def check_calculate_and_error_box(executable, screenshot):
    voltira = Voltira(executable)
    try:
        # A fresh window: the focus is in E1; Tab eight times reaches Calculate.
        expect("focus in a fresh window", voltira.focused(), ENTRY_NAMES[0])
        expect("entries of a fresh window", voltira.entry_texts(), ALL_ZERO.entries)
        expect("accessible names of the entries", voltira.entry_names(), ENTRY_NAMES)
        voltira.key(*["Tab"] * TABS_FROM_E1_TO_CALCULATE)
        wait_for("focus after 8 Tabs", voltira.focused, Voltira.CALCULATE)
        voltira.key("space")
        wait_for("all 0 -> results", voltira.results, ALL_ZERO.results)
        expect("all 0: visible messages", voltira.messages(), ALL_ZERO.messages)

        for row, press in CALCULATE_ROADS:
            road(voltira, row, press)
            if row is COMPUTED:
                expect("accessible names and descriptions of the results", sorted(voltira.result_labels()),
                       sorted(zip(COMPUTED.results, RESULT_CAPTIONS)))
                if screenshot:
                    run("import", "-window", voltira.window, screenshot)

        # Esc changes nothing: the Calculate after it still runs in an open window.
        voltira.key("Escape")
        road(voltira, COMPUTED)
        expect("process after Esc", voltira.process.poll(), None)

        # A conversion error in E3, after a DiodeUnsuitable run.
        road(voltira, DIODE_UNSUITABLE)
        calculate_row(voltira, CONVERSION_ERROR_ENTRIES)
        box = wait_until("the error box", voltira.error_box)
        boxes = wait_until("the error box's window", voltira.other_windows)
        expect("error box windows", len(boxes), 1)
        expect("error box caption (X)", xdotool("getwindowname", boxes[0]).strip(), ERROR_BOX_CAPTION)
        expect("error box caption (accessible)", box[0], ERROR_BOX_CAPTION)
        expect("error box text", box[1], [CONVERSION_ERROR_TEXT])
        expect("error box buttons", box[2], ["OK"])
        wait_for("active window (the error box is %s)" % boxes[0], voltira.active_window, boxes[0])

        # The main window takes no click and no key while the box is up.
        voltira.click(E1_CENTRE)
        voltira.type("7")
        voltira.click(BUTTON1_CENTRE)
        if voltira.active_window() != boxes[0]:
            raise Failure("a click on the main window took the focus from the error box")
        expect("E1 while the box is up", voltira.entry_texts()[0], "9")
        expect("messages while the box is up", voltira.messages(), [])

        voltira.key("Return")
        wait_until("the error box gone", lambda: not voltira.other_windows() and voltira.error_box() is None)
        wait_for("active window after the box (the main window is %s)" % voltira.window,
                 voltira.active_window, voltira.window)
        expect("results kept after the error", voltira.results(), DIODE_UNSUITABLE.results)
        expect("messages after the error", voltira.messages(), [])

        # The window works on: correct the entry and calculate again.
        road(voltira, COMPUTED)

        # Close with the mouse on the Close button.
        voltira.click(BITBTN1_CENTRE)
        voltira.ended("closing by the Close button")
    finally:
        voltira.kill()


def window_menu_open():
    """True while a viewable openbox pop-up menu is on the screen."""
    tree = run("xwininfo", "-root", "-children")
    for line in tree.splitlines():
        words = line.split()
        if not words or not words[0].startswith("0x"):
            continue
        kind = subprocess.run(["xprop", "-id", words[0], "_NET_WM_WINDOW_TYPE"],
                              capture_output=True, text=True).stdout
        if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in kind:
            state = subprocess.run(["xwininfo", "-id", words[0]], capture_output=True, text=True).stdout
            if "IsViewable" in state:
                return True
    return False


def check_close(executable, how):
    voltira = Voltira(executable)
    try:
        if how == "the window menu's Close":
            voltira.key("alt+space")  # openbox: the window menu
            wait_until("the window menu shown", window_menu_open)
            voltira.key("c")  # its Close item
        elif how == "window manager close request":
            run("wmctrl", "-i", "-c", voltira.window)
        elif how == "Alt+F4":
            voltira.key("alt+F4")
        elif how == "Enter on the Close button":
            voltira.key(*["Tab"] * TABS_FROM_E1_TO_CLOSE)
            wait_for("focus after 9 Tabs", voltira.focused, "Close")
            voltira.key("Return")
        voltira.ended(f"closing by {how}")
    finally:
        voltira.kill()


def check_signal(executable, number, while_error_box=False):
    voltira = Voltira(executable)
    name = signal.Signals(number).name
    try:
        if while_error_box:
            voltira.key(*["Tab"] * TABS_FROM_E1_TO_CALCULATE)
            wait_for("focus after 8 Tabs", voltira.focused, Voltira.CALCULATE)
            calculate_row(voltira, ["abc", "20", "5", "10", "10", "40", "5", "10"])
            wait_until("the error box", voltira.error_box)
            name += " while the error box is up"
        os.kill(voltira.process.pid, number)
        voltira.ended(f"ending by {name}", bound=SIGNAL_BOUND)
    finally:
        voltira.kill()


def check_lost_display(executable):
    """The X server dies under the window: the process must end by itself, at
    once, with the exit code Qt's X11 layer gives it (1), not hang or crash."""
    # A fresh server that a client reached can still refuse the program's
    # first connection on a busy machine; that is the test's X server, not
    # Voltira, so the start is tried again on another server, up to three times.
    for attempt in range(3):
        xvfb, display = start_xvfb(make_default=False)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        process = subprocess.Popen([executable], env=env, stderr=subprocess.PIPE, text=True)
        try:
            process.wait(timeout=0.5)
        except subprocess.TimeoutExpired:
            break
        refused = "could not connect to display" in process.stderr.read()
        xvfb.kill()
        xvfb.wait()
        if not refused or attempt == 2:
            raise Failure(f"Voltira ended before its window showed on its own X server, exit code "
                          f"{process.returncode}")
    try:
        def mapped():
            if process.poll() is not None:
                raise Failure(f"Voltira ended before its window showed on its own X server, exit code "
                              f"{process.returncode}, stderr: {process.stderr.read().strip()!r}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                    "--name", "^Voltira$"], env=env, capture_output=True, text=True)
            return found.stdout.split()
        wait_until("the main window mapped on its own X server", mapped)
        xvfb.kill()
        xvfb.wait()
        try:
            _, errors = process.communicate(timeout=BOUND)
        except subprocess.TimeoutExpired:
            raise Failure(f"the process still runs {BOUND:.0f} s after its X server died")
        expect("exit code after the X server died (stderr: %r)" % errors.strip(), process.returncode, 1)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        if xvfb.poll() is None:
            xvfb.kill()
            xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("voltira")
    parser.add_argument("--screenshot", help="save the window after the Computed row here")
    args = parser.parse_args()
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit("needs a D-Bus session: run through x11_window_test.sh")

    helpers = []
    failures = []
    try:
        helpers.append(start_xvfb()[0])
        helpers.append(start_openbox())
        checks = [("Calculate, error box, Esc, Close button",
                   lambda: check_calculate_and_error_box(args.voltira, args.screenshot))]
        for how in ("window manager close request", "Alt+F4", "the window menu's Close",
                    "Enter on the Close button"):
            checks.append((f"close by {how}", lambda how=how: check_close(args.voltira, how)))
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            checks.append((f"end by {number.name}", lambda number=number: check_signal(args.voltira, number)))
        checks.append(("end by SIGTERM while the error box is up",
                       lambda: check_signal(args.voltira, signal.SIGTERM, while_error_box=True)))
        checks.append(("the X server lost under the window", lambda: check_lost_display(args.voltira)))
        for name, check in checks:
            try:
                check()
                print(f"PASS  {name}")
            except Failure as failure:
                print(f"FAIL  {name}: {failure}")
                failures.append(name)
    finally:
        for helper in reversed(helpers):
            helper.terminate()
            helper.wait()
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
