#!/usr/bin/python3
"""voltira-calc.exe --batch under Wine against the Linux voltira-calc on the
same seeded rows: every answer line must have the same contents, in the plain
answers, the design sheet (--sheet) and JSON (--json), and with a decimal
comma.

The rows mix realistic designs with what a batch meets in practice: mistyped
entries, blanks, signs and exponents, values beyond the single range and
below it, empty fields, a wrong number of fields, bytes outside ASCII, and
lines ending in CR LF. Line contents are compared with any CR before the
line end set aside; the Windows program's own line ends are checked to be
LF alone, as the Linux program writes them.

    batch_compare.py --linux build/cli/voltira-calc --windows build-win/cli/voltira-calc.exe \\
        --runner tests/win/wine-run.sh --prefix build-win/wine-prefix [--rows 100000] [--seed 8]
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

EXTREMES = ["3.4028235e38", "3.4028236e38", "1e39", "1e-46", "1e-45", "-0", "-.0", "16777217", "1e0500",
            "1e4931", "2e4932", "1e4999", "1e-4999", "1e5000", ".", "5.", "1e", "1e-", "0", "100", "1e30",
            "-1e30", "1e-30", "9007199254740992", "0.1", "2.5E-3", "12.5e1", "+7", " -3 ", "   ", ""]
JUNK = "0123456789.,+-eE xX%'\"!?:;/\\()[]{}abcINFNAN\x1b\x07"


def realistic(rng, mark):
    """The eight entries of a plausible regulator design."""
    un = rng.choice([3.3, 5, 5.6, 6.8, 9, 12, 15, 24, 1.2]) * rng.choice([1, 1, 1, 1.1])
    imax = rng.uniform(0.5, 300)
    imin = imax * rng.uniform(0, 0.9)
    low = rng.choice([5, 10, 10, 15, 20])
    high = rng.choice([5, 10, 10, 15, 20])
    izmax = rng.uniform(5, 400)
    izmin = rng.uniform(0, 10)
    rd = rng.uniform(1, 60)
    values = [un, imax, imin, low, high, izmax, izmin, rd]
    texts = []
    for value in values:
        text = f"{value:.{rng.randint(0, 4)}f}"
        if mark != ".":
            text = text.replace(".", mark)
        texts.append(text)
    return texts


def entry(rng, mark):
    kind = rng.randrange(10)
    if kind < 5:
        text = f"{rng.uniform(-5, 80):.{rng.randint(0, 5)}f}"
        if rng.randrange(8) == 0:
            text += f"e{rng.randint(-3, 3)}"
        return text.replace(".", mark)
    if kind < 7:
        return rng.choice(EXTREMES)
    if kind < 9:
        return "".join(rng.choice(JUNK) for _ in range(rng.randint(1, 12)))
    # Bytes outside ASCII: UTF-8 letters and stray high bytes.
    return rng.choice(["Ω", "µ", "1,5€", "\xa0" + "5", "Ж", "½"]) if rng.randrange(2) else "5\udcb7"


def rows(count, seed, mark, realistic_only=False):
    rng = random.Random(seed)
    lines = []
    for _ in range(count):
        choice = 0 if realistic_only else rng.randrange(20)
        if choice < 12:
            fields = realistic(rng, mark)
            if rng.randrange(10) == 0 and not realistic_only:
                fields[rng.randrange(8)] = entry(rng, mark)
        elif choice < 18:
            fields = [entry(rng, mark) for _ in range(8)]
        else:
            fields = [entry(rng, mark) for _ in range(rng.choice([0, 1, 7, 9]))]
        line = "\t".join(fields)
        if rng.randrange(10) == 0:
            line += "\r"
        lines.append(line)
    return ("\n".join(lines) + "\n").encode("utf-8", "surrogateescape")


def answers(command, data, what):
    """The program's answers to `data` on its standard input. The rows reach it
    through a pipe fed by cat and its answers go to a file, as in a shell
    pipeline (Wine reads a regular file as standard input, and writes to
    Python's pipes, many times slower)."""
    with tempfile.TemporaryDirectory() as folder:
        rows_file = os.path.join(folder, "rows")
        with open(rows_file, "wb") as out:
            out.write(data)
        answers_file = os.path.join(folder, "answers")
        errors_file = os.path.join(folder, "errors")
        started = time.monotonic()
        feeder = subprocess.Popen(["cat", rows_file], stdout=subprocess.PIPE)
        with open(answers_file, "wb") as out, open(errors_file, "wb") as err:
            code = subprocess.run(command, stdin=feeder.stdout, stdout=out, stderr=err, timeout=600).returncode
        feeder.stdout.close()
        feeder.wait()
        seconds = time.monotonic() - started
        with open(answers_file, "rb") as out, open(errors_file, "rb") as err:
            answered, errors = out.read(), err.read()
    if code != 0:
        sys.exit(f"{what}: exit code {code}, stderr: {errors[:500]!r}")
    return answered, seconds


def compare(linux, windows, data, mode):
    sources = data.split(b"\n")
    if b"\r\n" in windows:
        return f"{mode}: the Windows answers end lines in CR LF"
    linux_lines = linux.split(b"\n")
    windows_lines = windows.split(b"\n")
    for number, (a, b) in enumerate(zip(linux_lines, windows_lines), start=1):
        if a.rstrip(b"\r") != b.rstrip(b"\r"):
            row = sources[number - 1] if number - 1 < len(sources) else b"?"
            return f"{mode}: answer {number} differs for row {row!r}:\n  Linux:   {a!r}\n  Windows: {b!r}"
    if len(linux_lines) != len(windows_lines):
        return f"{mode}: {len(linux_lines) - 1} Linux answers, {len(windows_lines) - 1} Windows answers"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=8)
    args = parser.parse_args()

    failures = []
    for mode, options, mark, realistic_only in [("plain", [], ".", False), ("json", ["--json"], ".", False),
                                                ("decimal comma", ["--decimal-mark", ","], ",", False),
                                                ("sheet", ["--sheet"], ".", False)]:
        data = rows(args.rows, args.seed, mark, realistic_only)
        linux, linux_seconds = answers([args.linux, "--batch", *options], data, f"Linux {mode}")
        windows, windows_seconds = answers([args.runner, "--prefix", args.prefix, args.windows, "--batch", *options],
                                           data, f"Windows {mode}")
        problem = compare(linux, windows, data, mode)
        lines = linux.count(b"\n")
        if lines != args.rows:
            problem = problem or f"{mode}: {lines} answers for {args.rows} rows"
        if problem:
            print(f"FAIL  {problem}")
            failures.append(mode)
        else:
            print(f"PASS  {mode}: {args.rows} rows (seed {args.seed}), the same {len(linux)} bytes of answers "
                  f"(Linux {linux_seconds:.2f} s, Windows under Wine {windows_seconds:.2f} s)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
