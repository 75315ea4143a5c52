#!/usr/bin/python3
"""Voltira.exe and voltira-calc.exe unpacked into a download folder into
which DLLs landed unasked: no code of those DLLs may run.

Copies both programs into a fresh folder together with stand-in DLLs named
like every DLL the programs load at first use (comctl32, oleacc, oleaut32,
uxtheme). Each stand-in leaves a marker file beside itself when a process
loads it. Wine is told to prefer DLLs it finds over its own for exactly
those names (WINEDLLOVERRIDES=name=n,b), which is what Windows does for
every DLL that is not a KnownDLL: it searches the program's own folder
first. Then:

- voltira-calc.exe designs one regulator;
- Voltira.exe shows its window, a hint is raised as a tooltip (common
  controls), an accessibility client asks for the entries' objects (oleacc,
  oleaut32), a Calculate paints the themed button (uxtheme), and Alt+F4 ends
  the program;
- while it runs, the process's modules are listed: none may come from the
  download folder but the program itself, and the common controls must be
  version 6 from the side-by-side store, as the manifest asks.

No marker may appear. version.dll and ole32.dll are left out: under Wine a
plain Win32 window loads them through Wine's own DLLs whatever the program
does (its user32 and its X11 driver import them), so a stand-in of either
would be loaded by Wine itself, not by Voltira.

Every wait is a bounded wait on a condition.
"""

import argparse
import json
import ntpath
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xdesktop import (BOUND, Failure, expect, start_openbox, start_xvfb,  # noqa: E402
                      wait_for, wait_until, xdotool)

FIRST_ENTRY_NAME = "Stabilized voltage Uctab = Un, V"
CALC_ANSWER = ("Factor to stabilizations, Kstab., units: 9\nInput voltage Uinput, V: 14\n"
               "Resistance R1, Om: 138\nPower, standing out in R1, W: 0.28\n")


class Wine:
    def __init__(self, runner, prefix, probe):
        self.runner = runner
        self.prefix = prefix
        self.probe_exe = probe

    def command(self, *arguments):
        return [self.runner, "--prefix", self.prefix, *arguments]

    def probe(self, *arguments):
        """One question to the probe (run without the stand-ins' overrides,
        from the build tree); its JSON answer, or None."""
        result = subprocess.run(self.command(self.probe_exe, *arguments), capture_output=True, text=True,
                                timeout=60)
        if result.returncode == 2:
            raise Failure(f"probe {' '.join(arguments)}: {result.stderr.strip()}")
        return json.loads(result.stdout.replace("\r", "") or "null")


def markers(folder):
    """The marker files the stand-ins left, with the programs that loaded them."""
    found = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".loaded"):
            with open(os.path.join(folder, name), "rb") as marker:
                found[name[:-len(".loaded")]] = marker.read().decode("utf-16-le").split()
    return found


def voltira_window():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Voltira$"],
                           capture_output=True, text=True).stdout.split()
    for window in found:
        if "Geometry: 683x427" in xdotool("getwindowgeometry", window):
            return window
    return None


def windows_path(path):
    """The path as the programs under Wine see it (the Z: drive is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def check_modules(wine, folder, program):
    modules = wine.probe("modules")
    if not modules:
        raise Failure("the modules of Voltira's process could not be listed")
    folder_windows = windows_path(folder).lower()
    from_folder = [m for m in modules if ntpath.dirname(m).lower() == folder_windows]
    expect("modules loaded from the download folder", [ntpath.basename(m).lower() for m in from_folder],
           [program.lower()])
    comctl32 = [m for m in modules if ntpath.basename(m).lower() == "comctl32.dll"]
    expect("comctl32.dll loaded once", len(comctl32), 1)
    expect(f"comctl32.dll from the side-by-side store, version 6 ({comctl32[0]})",
           "microsoft.windows.common-controls" in comctl32[0].lower() and "_6.0." in comctl32[0], True)
    for name in ("oleacc.dll", "oleaut32.dll", "uxtheme.dll"):
        paths = [m for m in modules if ntpath.basename(m).lower() == name]
        expect(f"{name} loaded from the system folder",
               [ntpath.dirname(p).lower() for p in paths], ["c:\\windows\\system32"])


def run_voltira(wine, folder, environment):
    program = os.path.join(folder, "Voltira.exe")
    process = subprocess.Popen(wine.command(program), env=environment)
    try:
        # The first window on a fresh Wine server also waits for Wine's own
        # desktop and services: a longer bound than for later conditions.
        window = wait_until("the main window mapped", voltira_window, bound=3 * BOUND)
        xdotool("windowactivate", "--sync", window)
        wait_until("the main window active with a focus in it",
                   lambda: ((wine.probe("window") or {}).get("focus_id", 0)) != 0)
        # A hint: the pointer rests on E1.
        xdotool("mousemove", "--window", window, "374", "62")
        wait_for("tooltip over E1", lambda: (wine.probe("tooltip") or {}).get("text"), "The input data")
        # An accessibility client asks every control for its object.
        controls = wine.probe("controls")
        names = [c["name"] for c in controls if c["class"] == "Edit"]
        expect("the entries answer an accessibility client", FIRST_ENTRY_NAME in names, True)
        # Calculate, with the keyboard: the themed button is pressed and drawn.
        for _ in range(8):
            xdotool("key", "--clearmodifiers", "Tab")
        xdotool("key", "--clearmodifiers", "space")
        wait_until("L9 shown after a Calculate on empty entries",
                   lambda: any(c["text"] == "Please, check the input data!" and c["visible"]
                               for c in wine.probe("controls")))
        check_modules(wine, folder, "Voltira.exe")
        xdotool("key", "--clearmodifiers", "alt+F4")
        try:
            code = process.wait(timeout=BOUND)
        except subprocess.TimeoutExpired:
            raise Failure(f"Voltira.exe still runs {BOUND:g} s after Alt+F4")
        expect("Voltira.exe exit code", code, 0)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", required=True, help="wine-run.sh")
    parser.add_argument("--prefix", required=True, help="the Wine prefix to run in")
    parser.add_argument("--probe", required=True, help="voltira-probe.exe")
    parser.add_argument("--voltira", required=True, help="Voltira.exe")
    parser.add_argument("--calc", required=True, help="voltira-calc.exe")
    parser.add_argument("--folder", required=True, help="the download folder to make (emptied first)")
    parser.add_argument("stand_ins", nargs="+", help="the stand-in DLLs")
    args = parser.parse_args()

    wine = Wine(args.runner, os.path.abspath(args.prefix), args.probe)
    folder = os.path.abspath(args.folder)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for file in (args.voltira, args.calc, *args.stand_ins):
        shutil.copy2(file, folder)
    names = [os.path.splitext(os.path.basename(dll))[0] for dll in args.stand_ins]

    failures = []
    helpers = []
    try:
        # The X desktop first: a Wine server started without it would keep a
        # desktop that can show no window.
        helpers.append(start_xvfb()[0])
        helpers.append(start_openbox())
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=wine.prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wine.probe("window")  # starts Wine's server and desktop on this X server
        # Wine prefers the stand-ins for exactly their names (on this X server).
        environment = dict(os.environ, WINEDLLOVERRIDES=",".join(names) + "=n,b")

        answer = subprocess.run(wine.command(os.path.join(folder, "voltira-calc.exe"),
                                             "9", "20", "5", "10", "10", "40", "5", "10"),
                                env=environment, capture_output=True, text=True, timeout=120)
        try:
            expect("voltira-calc.exe exit code", answer.returncode, 0)
            expect("voltira-calc.exe answer", answer.stdout.replace("\r", ""), CALC_ANSWER)
            print("PASS  voltira-calc.exe designs a regulator beside the stand-ins", flush=True)
        except Failure as failure:
            print(f"FAIL  voltira-calc.exe: {failure}", flush=True)
            failures.append("voltira-calc.exe")

        try:
            run_voltira(wine, folder, environment)
            print("PASS  Voltira.exe: window, tooltip, accessible objects, Calculate, modules, Alt+F4", flush=True)
        except Failure as failure:
            print(f"FAIL  Voltira.exe: {failure}", flush=True)
            failures.append("Voltira.exe")
    finally:
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=wine.prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for helper in reversed(helpers):
            helper.terminate()
            helper.wait()

    loaded = markers(folder)
    for dll, programs in loaded.items():
        print(f"FAIL  the stand-in {dll} was loaded by {', '.join(programs)}", flush=True)
    if not loaded:
        print(f"PASS  no stand-in loaded ({', '.join(names)})", flush=True)
    sys.exit(1 if failures or loaded else 0)


if __name__ == "__main__":
    main()
