#!/usr/bin/python3
"""The Windows Voltira under Wine, driven as a person and read back through
the Win32 API as a screen reader would.

Starts its own Xvfb and openbox, runs Voltira.exe in the given Wine prefix,
presses keys and clicks with real X events (xdotool), and reads the window
with voltira-probe.exe, a Win32 console program run under the same Wine
(FindWindow, the child windows in Z order, WM_GETTEXT, MSAA names). Checks:

- the window: caption, dialog border without minimise and maximise boxes,
  client size 683 x 427, outer corner at (52, 68);
- all 33 controls as real child windows at their designed places and sizes
  (auto-sized labels as wide as their text in their font), their texts, the
  eight entries at "0", the message labels hidden, the entries' accessible
  names, the result labels' descriptions, the stacking (windowed controls
  above the labels) and which controls are tab stops;
- the keyboard order: the focus starts in E1, Tab runs E1 .. E8, Calculate,
  Close and back to E1, Shift+Tab the other way;
- Calculate on known designs: the four result texts and the message labels;
  a decimal comma from the user's regional settings, in entries and results;
- a hint as a tooltip;
- from a picture of the window: the schematic with its lime margin, the
  banner's border and soft raised bevel, and the Close button's glyph
  without its olive ground;
- an entry "abc": the error box with its caption, exact text, stop icon and
  OK, the main window disabled while it is up, Enter closing it, the results
  kept and the window working on;
- Esc and Enter in an entry change nothing;
- Close (mouse, and Enter on it), Alt+F4 and the window manager's close
  request (what the close box sends) end the program with exit code 0.

Every wait is a bounded wait on a condition.
"""

import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xdesktop import (ALL_ZERO, BOUND, CALCULATE_ROADS, COMPUTED, CONVERSION_ERROR_ENTRIES,  # noqa: E402
                      CONVERSION_ERROR_TEXT, CORRECTED, DIODE_UNSUITABLE, ENTRY_NAMES, ERROR_BOX_CAPTION,
                      MESSAGES, RESULT_CAPTIONS, TABS_FROM_E1_TO_CALCULATE, TABS_FROM_E1_TO_CLOSE, Failure,
                      calculate_row, expect, press_keys, road, run, start_openbox, start_xvfb, type_text,
                      wait_for, wait_until, xdotool)

TIMES = "Times New Roman"
RUSSIAN = 204
DEFAULT = 1

# The design: name, class, left, top, width, height (0: the text's advance),
# text at start, and the font an auto-sized label measures its text in.
INPUT_CAPTION = (TIMES, 11, 700, 0, RUSSIAN)
RESULT_CAPTION = INPUT_CAPTION
RESULT_VALUE = (TIMES, 15, 700, 0, RUSSIAN)
MESSAGE = (TIMES, 27, 400, 0, RUSSIAN)
WINDOW_FONT = (TIMES, 16, 700, 0, RUSSIAN)

CONTROLS = [
    ("Label1", "Static", 9, 53, 0, 13, "Stabilized voltage Uctab = Un, V", INPUT_CAPTION),
    ("Label2", "Static", 9, 77, 0, 13, "Maximum current of the load (passport), mA", INPUT_CAPTION),
    ("Label3", "Static", 9, 101, 0, 13, "Minimum current of the load (passport), mA", INPUT_CAPTION),
    ("Label4", "Static", 9, 125, 0, 13, "Deflection Uinput from nominal importance, %", INPUT_CAPTION),
    ("Label6", "Static", 278, 126, 0, 13, "lower", INPUT_CAPTION),
    ("Label8", "Static", 278, 150, 0, 13, "upper", INPUT_CAPTION),
    ("Label10", "Static", 432, 48, 0, 19, "Principle scheme of the node", WINDOW_FONT),
    ("Image1", "Static", 424, 72, 252, 153, "", None),
    ("Label12", "Static", 43, 328, 0, 13, "Input voltage Uinput, V", RESULT_CAPTION),
    ("Label13", "Static", 392, 304, 0, 13, "Resistance R1, Om", RESULT_CAPTION),
    ("Label14", "Static", 392, 328, 0, 13, "Power, standing out in R1, W", RESULT_CAPTION),
    ("L1", "Static", 259, 304, 0, 17, "", RESULT_VALUE),
    ("L2", "Static", 259, 328, 0, 17, "", RESULT_VALUE),
    ("L3", "Static", 576, 304, 0, 17, "", RESULT_VALUE),
    ("Label18", "Static", 9, 174, 0, 13, "Maximum current to stabilizations through VD1, mA", INPUT_CAPTION),
    ("Label19", "Static", 9, 198, 0, 13, "Minimum current to stabilizations through VD1, mA", INPUT_CAPTION),
    ("Label20", "Static", 9, 222, 0, 13, "The dynamic resistance of the diode Zener VD1, Rd, Om", INPUT_CAPTION),
    ("Label21", "Static", 43, 304, 0, 13, "Factor to stabilizations, Kstab., units", RESULT_CAPTION),
    ("L4", "Static", 576, 328, 0, 17, "", RESULT_VALUE),
    ("L9", "Static", 184, 355, 0, 31, "Please, check the input data!", MESSAGE),
    ("L10", "Static", 145, 356, 0, 31, "Please, change selected diode Zener", MESSAGE),
    ("L11", "Static", 76, 388, 0, 31, "more powerful or reduce the current through it!  ", MESSAGE),
    ("E1", "Edit", 334, 51, 81, 21, "0", None),
    ("E2", "Edit", 334, 75, 81, 21, "0", None),
    ("E3", "Edit", 334, 99, 81, 21, "0", None),
    ("E4", "Edit", 334, 123, 81, 21, "0", None),
    ("E5", "Edit", 334, 147, 81, 21, "0", None),
    ("Button1", "Button", 24, 264, 641, 33, "Calculate Kstab., resistance R1, his power and input voltage Uinput",
     None),
    ("E6", "Edit", 334, 171, 81, 21, "0", None),
    ("E7", "Edit", 334, 195, 81, 21, "0", None),
    ("E8", "Edit", 334, 219, 81, 21, "0", None),
    ("BitBtn1", "Button", 512, 232, 89, 25, "Close", None),
    ("StaticText1", "Static", 120, 8, 473, 33, "Voltira", None),
]
ENTRIES = ["E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8"]
TAB_CHAIN = ENTRIES + ["Button1", "BitBtn1"]
WINDOWED = TAB_CHAIN + ["StaticText1"]
RESULTS = ["L1", "L2", "L3", "L4"]

WS_CAPTION = 0x00C00000
WS_SYSMENU = 0x00080000
WS_THICKFRAME = 0x00040000
WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000


class Wine:
    """Runs Windows programs in one prefix through the build's runner."""

    def __init__(self, runner, prefix, probe):
        self.runner = runner
        self.prefix = prefix
        self.probe_exe = probe

    def command(self, *arguments):
        return [self.runner, "--prefix", self.prefix, *arguments]

    def probe(self, *arguments):
        """One question to the probe; its JSON answer, or None."""
        result = subprocess.run(self.command(self.probe_exe, *arguments), capture_output=True, text=True,
                                timeout=60)
        if result.returncode == 2:
            raise Failure(f"probe {' '.join(arguments)}: {result.stderr.strip()}")
        return json.loads(result.stdout.replace("\r", "") or "null")


class Voltira:
    """One running Voltira.exe, its X window and its Win32 window."""

    # The design name of the Calculate button.
    CALCULATE = "Button1"

    def __init__(self, wine, executable):
        self.wine = wine
        self.process = subprocess.Popen(wine.command(executable))
        self.window = wait_until("the main window mapped", self._main_window)
        xdotool("windowactivate", "--sync", self.window)
        wait_until("the main window active with a focus in it",
                   lambda: (self.state() or {}).get("focus_id", 0) != 0)
        self.ids = {}
        for control in self.controls():
            self.ids[self._design_name(control)] = control["id"]

    def _main_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Voltira$"],
                               capture_output=True, text=True).stdout.split()
        for window in found:
            if "Geometry: 683x427" in xdotool("getwindowgeometry", window):
                return window
        return None

    @staticmethod
    def _design_name(control):
        for name, kind, left, top, width, height, _, _ in CONTROLS:
            bounds = control["bounds"]
            if control["class"] == kind and bounds[0] == left and bounds[1] == top:
                return name
        return f"unknown {control['class']} at {control['bounds'][:2]}"

    # Win32 side, through the probe

    def state(self):
        return self.wine.probe("window")

    def controls(self):
        return self.wine.probe("controls")

    def by_name(self):
        """The controls by design name; empty when the probe did not find the
        window this time (Wine answers late on a busy machine), so that the
        callers' bounded waits ask again."""
        return {self._design_name(c): c for c in (self.controls() or [])}

    def focused(self):
        focus = self.state()["focus_id"]
        for name, number in self.ids.items():
            if number == focus:
                return name
        return f"id {focus}"

    def entry_texts(self):
        controls = self.by_name()
        return [controls[name]["text"] for name in ENTRIES] if controls else None

    def results(self):
        controls = self.by_name()
        return [controls[name]["text"] for name in RESULTS] if controls else None

    def messages(self):
        controls = self.by_name()
        return [name for name in MESSAGES if controls[name]["visible"]] if controls else None

    # X side

    def key(self, *keys):
        press_keys(*keys)

    def type(self, text):
        type_text(text)

    def click(self, name):
        control = next(c for c in CONTROLS if c[0] == name)
        x = control[2] + max(control[4], 8) // 2
        y = control[3] + control[5] // 2
        xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def ended(self, what):
        try:
            code = self.process.wait(timeout=BOUND)
        except subprocess.TimeoutExpired:
            raise Failure(f"{what}: the program still runs after {BOUND:g} s")
        expect(f"{what}: exit code", code, 0)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def measured_widths(wine):
    """The advance of every auto-sized label's text in its font, measured with
    the fonts the program asks for."""
    widths = {}
    by_font = {}
    for name, _, _, _, width, _, text, font in CONTROLS:
        if width == 0:
            by_font.setdefault(font, []).append((name, text or " "))
    for font, labels in by_font.items():
        face, height, weight, underline, charset = font
        answer = wine.probe("measure", face, str(height), str(weight), str(underline), str(charset),
                            *[text for _, text in labels])
        for (name, _), extent in zip(labels, answer["extents"]):
            widths[name] = extent
    return widths


def check_window_and_controls(voltira, wine):
    state = voltira.state()
    expect("caption", state["caption"], "Voltira")
    expect("window class", state["class"], "VoltiraForm")
    style = state["style"]
    expect("title bar and system menu", style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU)
    expect("no sizing frame, no minimise or maximise box", style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0)
    expect("client size", state["client"][2:], [683, 427])
    expect("outer top-left corner", state["outer"][:2], [52, 68])

    widths = measured_widths(wine)
    controls = voltira.controls()
    expect("number of child windows", len(controls), 33)
    found = {voltira._design_name(c): c for c in controls}
    expect("the controls found", sorted(found), sorted(c[0] for c in CONTROLS))
    for name, kind, left, top, width, height, text, font in CONTROLS:
        control = found[name]
        expect(f"{name} class", control["class"], kind)
        wanted_width = width if width else widths[name]
        expect(f"{name} place and size", control["bounds"], [left, top, wanted_width, height])
        expect(f"{name} text", control["text"], text)
        expect(f"{name} shown", control["visible"], 0 if name in MESSAGES else 1)
        expect(f"{name} tab stop", control["tabstop"], 1 if name in TAB_CHAIN else 0)
    for name, caption in zip(ENTRIES, ENTRY_NAMES):
        expect(f"{name} accessible name", found[name]["name"], caption)
    for name, caption in zip(RESULTS, RESULT_CAPTIONS):
        expect(f"{name} accessible description", found[name]["description"], caption)
    # Z order, top first: the windowed controls in tab order, then the labels
    # and the picture, the one created last on top.
    order = [voltira._design_name(c) for c in controls]
    graphic = [c[0] for c in CONTROLS if c[0] not in WINDOWED]
    expect("stacking, top first", order, WINDOWED + list(reversed(graphic)))


def check_pictures(wine, screenshot):
    """The looks drawn by the program itself, read from a picture of the
    client area: the schematic in Image1 with the lime margin it leaves, the
    banner's border and soft raised bevel, and the Close button's glyph with
    its olive ground left out."""
    raw = subprocess.run(["convert", screenshot, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    width = 683

    def pixel(x, y):
        at = 3 * (y * width + x)
        return list(raw[at:at + 3])

    system = wine.probe("colours")
    lime, white, red, black, yellow = [0, 255, 0], [255, 255, 255], [255, 0, 0], [0, 0, 0], [255, 255, 0]
    probes = [
        ("Image1: the schematic's top-left", 424, 72, white),
        ("Image1: the upper arrowhead's tip", 424 + 164, 72 + 39, red),
        ("Image1: the right margin column", 424 + 251, 72 + 10, lime),
        ("Image1: the second bottom margin row", 424 + 120, 72 + 152, lime),
        ("StaticText1: single border", 120, 8, black),
        ("StaticText1: outer bevel, top", 130, 9, system["3d_highlight"]),
        ("StaticText1: inner bevel, top", 130, 10, system["3d_light"]),
        ("StaticText1: inner bevel, bottom", 130, 8 + 30, system["3d_shadow"]),
        ("StaticText1: outer bevel, bottom", 130, 8 + 31, system["3d_dark_shadow"]),
        ("StaticText1: inside", 125, 25, yellow),
    ]
    for what, x, y, wanted in probes:
        expect(f"{what} at ({x}, {y})", pixel(x, y), wanted)
    button = [pixel(x, y) for y in range(232, 232 + 25) for x in range(512, 512 + 89)]
    expect("the exit sign's lit bar on the Close button", lime in button, True)
    expect("olive (the glyph's transparent ground) on the Close button", [128, 128, 0] in button, False)


def check_tab_order(voltira):
    expect("focus in a fresh window", voltira.focused(), "E1")
    visited = []
    for _ in range(len(TAB_CHAIN)):
        voltira.key("Tab")
        wanted = (TAB_CHAIN + ["E1"])[len(visited) + 1]
        wait_for(f"focus after {len(visited) + 1} Tab", voltira.focused, wanted)
        visited.append(wanted)
    voltira.key("shift+Tab")
    wait_for("focus after Shift+Tab from E1", voltira.focused, "BitBtn1")
    voltira.key("shift+Tab")
    wait_for("focus after a second Shift+Tab", voltira.focused, "Button1")
    voltira.key("shift+Tab")
    wait_for("focus after a third Shift+Tab", voltira.focused, "E8")


def check_calculate_and_error_box(wine, executable, screenshot):
    voltira = Voltira(wine, executable)
    try:
        check_window_and_controls(voltira, wine)
        print("PASS  window, 33 controls, texts, names, stacking", flush=True)
        check_tab_order(voltira)
        print("PASS  tab order", flush=True)

        # Fresh entries, all "0": Tab to Calculate and press Space.
        voltira.key("Tab")  # from E8: Calculate
        wait_for("focus on Calculate", voltira.focused, Voltira.CALCULATE)
        voltira.key("space")
        wait_for("all 0 -> results", voltira.results, ALL_ZERO.results)
        expect("all 0: visible messages", voltira.messages(), ALL_ZERO.messages)

        for row, press in CALCULATE_ROADS:
            road(voltira, row, press)
            if row is not COMPUTED:
                continue
            # The results widened to the right, their left edges kept.
            widths = wine.probe("measure", *map(str, RESULT_VALUE), *COMPUTED.results)["extents"]
            controls = voltira.by_name()
            for name, width in zip(RESULTS, widths):
                design = next(c for c in CONTROLS if c[0] == name)
                expect(f"{name} after a result", controls[name]["bounds"], [design[2], design[3], width, 17])
                expect(f"{name} accessible name after a result", controls[name]["name"], controls[name]["text"])
            if screenshot:
                run("import", "-window", voltira.window, screenshot)
                check_pictures(wine, screenshot)
                print("PASS  schematic, banner bevel, Close glyph", flush=True)
        print("PASS  Calculate: InvalidInput, Computed, DiodeUnsuitable, corrected entries", flush=True)

        # Esc anywhere and Enter in an entry run no command.
        voltira.key("Escape")
        voltira.key("Tab", "Tab")
        wait_for("focus on E1", voltira.focused, "E1")
        voltira.type("0")
        voltira.key("Return", "Escape")
        expect("results after Enter and Esc in an entry", voltira.results(), CORRECTED.results)
        expect("messages after Enter and Esc in an entry", voltira.messages(), [])
        expect("program after Esc", voltira.process.poll(), None)
        voltira.key(*["Tab"] * TABS_FROM_E1_TO_CALCULATE)
        wait_for("focus back on Calculate", voltira.focused, Voltira.CALCULATE)
        print("PASS  Esc and Enter in an entry change nothing", flush=True)

        # A hint shows as a tooltip while the pointer rests on the control.
        voltira.click("StaticText1")  # a harmless place to start from
        xdotool("mousemove", "--window", voltira.window, "374", "62")
        wait_for("tooltip over E1", lambda: (wine.probe("tooltip") or {}).get("text"), "The input data")
        print("PASS  hint as a tooltip", flush=True)

        # A conversion error in E3, after a DiodeUnsuitable run.
        road(voltira, DIODE_UNSUITABLE)
        calculate_row(voltira, CONVERSION_ERROR_ENTRIES)
        box = wait_until("the error box", lambda: wine.probe("box"))
        expect("error box caption", box["caption"], ERROR_BOX_CAPTION)
        expect("error box text", box["text"], CONVERSION_ERROR_TEXT)
        expect("error box buttons", box["buttons"], ["OK"])
        expect("error box icon", box["icon"], 1)
        expect("error box owned by the main window", box["owner_is_main"], 1)
        expect("main window enabled while the box is up", box["main_enabled"], 0)
        # The main window takes no click and no key while the box is up.
        voltira.click("E1")
        voltira.type("7")
        expect("E1 while the box is up", voltira.entry_texts()[0], "9")
        expect("messages while the box is up", voltira.messages(), [])
        wait_until("the error box in front", lambda: (wine.probe("box") or {}).get("foreground") == 1)
        voltira.key("Return")
        wait_until("the error box gone", lambda: wine.probe("box") is None)
        wait_until("the main window enabled and in front again",
                   lambda: voltira.state()["enabled"] == 1 and voltira.state()["foreground"] == 1)
        expect("results kept after the error", voltira.results(), DIODE_UNSUITABLE.results)
        expect("messages after the error", voltira.messages(), [])
        road(voltira, COMPUTED)
        print("PASS  error box: text, icon, OK, modal, Enter, window usable after", flush=True)

        voltira.click("BitBtn1")
        voltira.ended("closing by the Close button")
        print("PASS  close by the Close button, exit code 0", flush=True)
    finally:
        voltira.kill()


def check_decimal_comma(wine, executable):
    """The decimal symbol of the user's regional settings, read at start-up:
    entries are read and results written with it. (Wine keeps each process's
    own copy of the regional settings, so a change while the program runs
    is not seen there; the Win32 backend test covers which notices run the
    handler.)"""
    wine.probe("decimal", ",")
    try:
        voltira = Voltira(wine, executable)
        try:
            voltira.key(*["Tab"] * TABS_FROM_E1_TO_CALCULATE)
            wait_for("focus on Calculate", voltira.focused, Voltira.CALCULATE)
            road(voltira, CORRECTED._replace(entries=[e.replace(".", ",") for e in CORRECTED.entries],
                                             results=[r.replace(".", ",") for r in CORRECTED.results]))
            # A settings broadcast naming nothing and the shell's
            # TaskbarCreated each make the program read the symbol again: it
            # stays a comma, and no error box comes up.
            for notice in ("bare", "taskbar"):
                expect(f"the window told of the symbol ({notice})",
                       wine.probe("decimal", ",", notice)["window_told"], 1)
                expect(f"no error box after the notice ({notice})", wine.probe("box"), None)
            calculate_row(voltira, CORRECTED.entries)
            box = wait_until("the error box for a full stop", lambda: wine.probe("box"))
            expect("error box text", box["text"], "'5.6' is not a valid floating point value.")
            voltira.key("Return")
            wait_until("the error box gone", lambda: wine.probe("box") is None)
            voltira.key("alt+F4")
            voltira.ended("closing by Alt+F4")
        finally:
            voltira.kill()
    finally:
        wine.probe("decimal", ".")
    print("PASS  decimal comma from the regional settings", flush=True)


def check_close(wine, executable, how):
    voltira = Voltira(wine, executable)
    try:
        if how == "Alt+F4":
            voltira.key("alt+F4")
        elif how == "the window manager's close request (the close box)":
            run("wmctrl", "-i", "-c", voltira.window)
        elif how == "Enter on the Close button":
            voltira.key(*["Tab"] * TABS_FROM_E1_TO_CLOSE)
            wait_for("focus after 9 Tabs", voltira.focused, "BitBtn1")
            voltira.key("Return")
        voltira.ended(f"closing by {how}")
        print(f"PASS  close by {how}, exit code 0", flush=True)
    finally:
        voltira.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", required=True, help="wine-run.sh")
    parser.add_argument("--prefix", required=True, help="the Wine prefix to run in")
    parser.add_argument("--probe", required=True, help="voltira-probe.exe")
    parser.add_argument("--screenshot", help="save the window after the Computed row here")
    parser.add_argument("voltira", help="Voltira.exe")
    args = parser.parse_args()

    wine = Wine(args.runner, os.path.abspath(args.prefix), args.probe)
    helpers = []
    failures = []
    try:
        helpers.append(start_xvfb()[0])
        helpers.append(start_openbox())
        # Wine's desktop belongs to the X server it was started on: start
        # afresh on this one.
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=wine.prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        checks = [("Calculate, error box, Esc, Close button",
                   lambda: check_calculate_and_error_box(wine, args.voltira, args.screenshot))]
        checks.append(("decimal comma", lambda: check_decimal_comma(wine, args.voltira)))
        for how in ("Alt+F4", "the window manager's close request (the close box)", "Enter on the Close button"):
            checks.append((f"close by {how}", lambda how=how: check_close(wine, args.voltira, how)))
        for name, check in checks:
            try:
                check()
            except Failure as failure:
                print(f"FAIL  {name}: {failure}", flush=True)
                failures.append(name)
    finally:
        # Wine's own background processes end with the X server they use.
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=wine.prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for helper in reversed(helpers):
            helper.terminate()
            helper.wait()
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
