#!/usr/bin/env python3
"""Start-up time and peak memory of Voltira against the least Qt window.

Starts its own Xvfb, launches each program --runs times (in turn, after one
unrecorded warm-up launch each) through startup-probe, and prints the medians
of the time until the window is painted and of the peak resident memory, with
Voltira's ratios to the empty window. The empty window with one label is
measured too, to show what the fonts alone cost.

    measure_startup.py --probe build/bench/startup/startup-probe \
        --empty build/bench/startup/empty-window --voltira build/app/Voltira

With --compare an earlier Voltira build takes its turn in the same rounds, so
that a change is measured against what it changed under the same load.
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
    command = [args.probe, "--size", "683x427", "--pixel", args.pixel,
               "--colour", "00ff00", "--"] + program
    output = subprocess.run(command, env=env, check=True, capture_output=True, text=True).stdout
    return json.loads(output)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--empty", required=True, help="the empty-window program")
    parser.add_argument("--voltira", required=True, help="the Voltira executable")
    parser.add_argument("--compare", help="an earlier Voltira executable, measured in the same rounds")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--pixel", default="680,200",
                        help="client pixel that shows the lime background in both windows")
    args = parser.parse_args()

    xvfb, display = start_xvfb(make_default=False)
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        programs = {"empty window": [args.empty],
                    "one label": [args.empty, "--one-label"],
                    "Voltira": [args.voltira]}
        if args.compare:
            programs["earlier"] = [args.compare]
        samples = {name: [] for name in programs}
        for name, program in programs.items():
            probe(args, program, env)  # warm the page cache and font caches
        for _ in range(args.runs):
            for name, program in programs.items():
                samples[name].append(probe(args, program, env))
    finally:
        xvfb.terminate()
        xvfb.wait()

    medians = {}
    for name, runs in samples.items():
        medians[name] = {key: statistics.median(run[key] for run in runs)
                         for key in ("mapped_ms", "painted_ms", "peak_rss_kb")}
        painted = sorted(run["painted_ms"] for run in runs)
        print(f"{name:13s} painted {medians[name]['painted_ms']:7.1f} ms median "
              f"(min {painted[0]:.1f}, max {painted[-1]:.1f}), mapped {medians[name]['mapped_ms']:7.1f} ms, "
              f"peak RSS {medians[name]['peak_rss_kb'] / 1024:6.1f} MiB  [{len(runs)} launches]")
    time_ratio = medians["Voltira"]["painted_ms"] / medians["empty window"]["painted_ms"]
    memory_ratio = medians["Voltira"]["peak_rss_kb"] / medians["empty window"]["peak_rss_kb"]
    print(f"Voltira / empty window: start-up {time_ratio:.3f}x (target <= 1.20), "
          f"peak memory {memory_ratio:.3f}x (target <= 1.20)")
    # For reading the figures: the same window with one line of text pays for
    # the font set-up that any window with text pays.
    label_time = medians["Voltira"]["painted_ms"] / medians["one label"]["painted_ms"]
    label_memory = medians["Voltira"]["peak_rss_kb"] / medians["one label"]["peak_rss_kb"]
    print(f"Voltira / one-label window: start-up {label_time:.3f}x, peak memory {label_memory:.3f}x")
    if args.compare:
        earlier_time = medians["earlier"]["painted_ms"] / medians["one label"]["painted_ms"]
        print(f"earlier Voltira / one-label window: start-up {earlier_time:.3f}x; "
              f"Voltira / earlier: {medians['Voltira']['painted_ms'] / medians['earlier']['painted_ms']:.3f}x")


if __name__ == "__main__":
    main()
