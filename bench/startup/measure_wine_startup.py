#!/usr/bin/env python3
"""Start-up time of Voltira.exe under Wine against the least Win32 window.

Starts its own Xvfb, keeps one Wine server running for the whole
measurement (so that every launch finds Wine started, as a second launch on
a desktop does), launches each program --runs times in turn after one
unrecorded warm-up launch each, through the Linux startup-probe, and prints
the medians of the time from launch until the window is mapped and until it
is painted, with Voltira's ratio to the empty window.

    measure_wine_startup.py --probe build/bench/startup/startup-probe \\
        --runner tests/win/wine-run.sh --prefix build-win/wine-prefix \\
        --empty build-win/bench/startup/empty-window.exe --voltira build-win/app/Voltira.exe
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests"))
from xdesktop import start_xvfb  # noqa: E402  (the X server the window tests use)


def probe(args, program, env):
    command = [args.probe, "--size", "683x427", "--pixel", args.pixel, "--colour", "00ff00", "--timeout", "60",
               "--", args.runner, "--prefix", args.prefix, program]
    output = subprocess.run(command, env=env, check=True, capture_output=True, text=True).stdout
    return json.loads(output)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--probe", required=True, help="the Linux startup-probe")
    parser.add_argument("--runner", required=True, help="tests/win/wine-run.sh")
    parser.add_argument("--prefix", required=True, help="the Wine prefix")
    parser.add_argument("--empty", required=True, help="empty-window.exe")
    parser.add_argument("--voltira", required=True, help="Voltira.exe")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--pixel", default="680,200",
                        help="client pixel that shows the lime background in both windows")
    args = parser.parse_args()
    args.prefix = os.path.abspath(args.prefix)

    xvfb, display = start_xvfb(make_default=False)
    env = dict(os.environ, DISPLAY=display, WINEPREFIX=args.prefix, WINEDEBUG="-all")
    server = None
    try:
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        server = subprocess.Popen(["wineserver", "-f", "-p"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        # Wine's own background programs, started away from the probe's output.
        subprocess.run(["wine", "cmd", "/c", "exit"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        programs = {"empty window": args.empty, "Voltira": args.voltira}
        samples = {name: [] for name in programs}
        for program in programs.values():
            probe(args, program, env)  # Wine's own programs started, caches warm
        for _ in range(args.runs):
            for name, program in programs.items():
                samples[name].append(probe(args, program, env))
    finally:
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        if server is not None:
            server.wait()
        xvfb.terminate()
        xvfb.wait()

    medians = {}
    for name, runs in samples.items():
        medians[name] = {key: statistics.median(run[key] for run in runs) for key in ("mapped_ms", "painted_ms")}
        painted = sorted(run["painted_ms"] for run in runs)
        print(f"{name:12s} painted {medians[name]['painted_ms']:7.1f} ms median "
              f"(min {painted[0]:.1f}, max {painted[-1]:.1f}), mapped {medians[name]['mapped_ms']:7.1f} ms "
              f"[{len(runs)} launches under Wine]")
    mapped = medians["Voltira"]["mapped_ms"] / medians["empty window"]["mapped_ms"]
    painted = medians["Voltira"]["painted_ms"] / medians["empty window"]["painted_ms"]
    print(f"Voltira.exe / empty window under Wine: mapped {mapped:.3f}x, painted {painted:.3f}x (target <= 1.20)")


if __name__ == "__main__":
    main()
