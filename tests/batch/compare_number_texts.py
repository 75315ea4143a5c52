#!/usr/bin/env python3
"""Two builds of voltira-calc against each other on every text that carries
the report's numbers, on the same seeded rows, with '.' and with ','.

    compare_number_texts.py BEFORE AFTER MAKE_DESIGN_ROWS [--rows N]
                            [--supply-rows N] [--sample N] [--seed S]

BEFORE and AFTER are two voltira-calc programs (an older build and this one);
MAKE_DESIGN_ROWS is tests/batch's make-design-rows. Compared, for each mark:
  --batch --sheet and --batch --json --sheet on N design rows (100000);
  --batch --supply-first --sheet and --batch --supply-first --json on N
  seeded supply-first rows (20000);
  for a sample of the design rows (3000), one process per row: --sheet with
  --plot and --spice, that is the text sheet, the SVG and the netlist; and
  for a sample of the supply rows, the supply-first text.
Every other output must be the same bytes. A JSON number may be written
otherwise as long as it is the same double, and each such difference is
counted by kind, so that a change of the JSON writer shows what it changed:
  "X.0 -> X"   a whole number without nlohmann's ".0" (130.0 -> 130);
  "layout"     the same digits, plain against exponent (0.0005 -> 5e-04);
  "digits"     other digits for the same double (the shorter, or of two as
               short the nearer, 16.376602172851563 -> 16.376602172851562).
A JSON text whose structure, strings or a number's value differ is a fault.
Exits 1 on any fault, and names the first few with their input.
"""

import argparse
import concurrent.futures
import json
import os
import random
import struct
import subprocess
import sys
import tempfile

MARKS = (".", ",")


def run(program, args, stdin=b""):
    done = subprocess.run([program] + args, input=stdin, capture_output=True, env={**os.environ, "LC_ALL": "C"})
    return done.returncode, done.stdout, done.stderr


def bits(text):
    return struct.pack("<d", float(text))


class Tally:
    def __init__(self):
        self.compared = {}  # what -> count of lines or files
        self.kinds = {}  # kind of JSON number text difference -> count
        self.faults = []

    def count(self, what, n=1):
        self.compared[what] = self.compared.get(what, 0) + n

    def fault(self, what, detail):
        self.faults.append(f"{what}: {detail}")


def number_kind(a, b):
    if a + ".0" == b or b + ".0" == a:
        return "X.0 -> X"

    def digits(text):  # significant digits and the exponent of the first
        mantissa, _, exponent = text.lstrip("-").lower().partition("e")
        whole, _, fraction = mantissa.partition(".")
        all_digits = (whole + fraction).lstrip("0")
        lead = len(whole.lstrip("0")) - 1 if whole.lstrip("0") else -(len(fraction) - len(fraction.lstrip("0")) + 1)
        return all_digits.rstrip("0"), lead + int(exponent or 0)

    return "layout" if digits(a) == digits(b) else "digits"


def walk(a, b, tally, where):
    """Compares two parsed JSON values whose numbers are kept as texts."""
    if isinstance(a, tuple) and isinstance(b, tuple):
        if bits(a[1]) != bits(b[1]):
            return f"{where}: {a[1]} against {b[1]}, another value"
        if a[1] != b[1]:
            kind = number_kind(a[1], b[1])
            tally.kinds[kind] = tally.kinds.get(kind, 0) + 1
        return None
    if type(a) is not type(b):
        return f"{where}: {a!r} against {b!r}"
    if isinstance(a, dict):
        if list(a) != list(b):
            return f"{where}: keys {list(a)} against {list(b)}"
        for key in a:
            problem = walk(a[key], b[key], tally, f"{where}.{key}")
            if problem:
                return problem
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return f"{where}: {len(a)} against {len(b)} items"
        for i, (x, y) in enumerate(zip(a, b)):
            problem = walk(x, y, tally, f"{where}[{i}]")
            if problem:
                return problem
        return None
    return None if a == b else f"{where}: {a!r} against {b!r}"


def parse(line):
    number = lambda text: ("number", text)
    return json.loads(line, parse_float=number, parse_int=number)


def compare_lines(what, rows, before, after, tally, as_json):
    rows_lines = rows.split(b"\n")
    a_lines = before.split(b"\n")
    b_lines = after.split(b"\n")
    if len(a_lines) != len(b_lines):
        tally.fault(what, f"{len(a_lines)} lines against {len(b_lines)}")
        return
    tally.count(what, len(a_lines) - 1)
    if before == after:
        return
    for i, (x, y) in enumerate(zip(a_lines, b_lines)):
        if x == y:
            continue
        problem = f"line {i + 1} differs"
        if as_json:
            try:
                problem = walk(parse(x), parse(y), tally, "answer")
            except ValueError as error:
                problem = f"not JSON: {error}"
        if problem:
            entry = rows_lines[i] if i < len(rows_lines) else b""
            tally.fault(what, f"line {i + 1} ({entry!r}): {problem}\n    before {x[:300]!r}\n    after  {y[:300]!r}")
            if len(tally.faults) > 20:
                return


def supply_rows(count, seed, mark):
    """Seeded supply-first rows: mostly real supplies, diodes and loads, some
    empty windows, some values out of range and some lines that are not rows."""
    rng = random.Random(seed)

    def text(value):
        return f"{value:.{rng.choice((0, 1, 2, 3, 6))}f}".replace(".", mark)

    lines = []
    for _ in range(count):
        roll = rng.random()
        if roll < 0.04:
            lines.append(rng.choice(["x", "", "1\t2\t3", "\t".join(["1"] * 9), "#"]))
            continue
        low = rng.uniform(3, 40)
        high = low * (1 + rng.uniform(0, 0.6))
        output = rng.uniform(1.8, low * 0.95)
        load_low = rng.uniform(0, 50)
        load_high = load_low + rng.uniform(0, 100)
        zener_low = rng.uniform(0.1, 10)
        zener_high = zener_low + rng.uniform(1, 300)
        rd = rng.uniform(0, 60)
        row = [low, high, output, load_low, load_high, zener_low, zener_high, rd]
        if roll < 0.08:
            row[rng.randrange(8)] = -rng.uniform(0, 10)  # a value the request refuses
        lines.append("\t".join(text(value) for value in row))
    return ("\n".join(lines) + "\n").encode()


def mark_options(mark):
    return ["--decimal-mark", ","] if mark == "," else []


def batch_comparisons(args, tally, work):
    for mark in MARKS:
        design = subprocess.run([args.make_design_rows, str(args.rows), str(args.seed), mark], capture_output=True,
                                check=True).stdout
        supply = supply_rows(args.supply_rows, args.seed + 1, mark)
        for options, rows, as_json in (
            (["--batch", "--sheet"], design, False),
            (["--batch", "--json", "--sheet"], design, True),
            (["--batch", "--supply-first", "--sheet"], supply, False),
            (["--batch", "--supply-first", "--json"], supply, True),
        ):
            options = mark_options(mark) + options
            what = f"{' '.join(options)} (rows with '{mark}')"
            results = [run(program, options, rows) for program in (args.before, args.after)]
            if results[0][0] != results[1][0]:
                tally.fault(what, f"exit status {results[0][0]} against {results[1][0]}")
            compare_lines(what, rows, results[0][1], results[1][1], tally, as_json)
            if not as_json:
                kind = "supply" if "--supply-first" in options else "design"
                with open(os.path.join(work, f"{kind}{mark}.answers"), "wb") as file:
                    file.write(results[0][1])
        with open(os.path.join(work, f"design{mark}.tsv"), "wb") as file:
            file.write(design)
        with open(os.path.join(work, f"supply{mark}.tsv"), "wb") as file:
            file.write(supply)


# The parts' tolerances and test current of the one-process runs (the batch
# has none): the circuit is then solved over a box of corners.
TOLERANCES = ([], ["--resistor-tolerance", "5"], ["--zener-tolerance", "2"],
              ["--resistor-tolerance", "1", "--zener-tolerance", "5", "--zener-test-current", "7"])


def one_design(program, mark, entries, tolerances, folder):
    svg = os.path.join(folder, "plot.svg")
    netlist = os.path.join(folder, "design.cir")
    options = mark_options(mark) + tolerances
    status, out, err = run(program, options + ["--sheet", "--plot", svg, "--spice", netlist, "--"] + entries)
    files = []
    for name in (svg, netlist):
        files.append(open(name, "rb").read() if os.path.exists(name) else None)
        if os.path.exists(name):
            os.remove(name)
    json_status, json_out, json_err = run(program, options + ["--json", "--sheet", "--"] + entries)
    return status, out, err, files[0], files[1], json_status, json_out, json_err


def one_supply(program, mark, values, tolerances):
    low, high, output, load_low, load_high, zener_low, zener_high, rd = values
    return run(program, mark_options(mark) + tolerances + ["--supply", f"{low}:{high}", "--output", output, "--load",
                                              f"{load_low}:{load_high}", "--zener-current", f"{zener_low}:{zener_high}",
                                              "--rd", rd])


def process_comparisons(args, tally, work):
    rng = random.Random(args.seed + 2)
    jobs = []
    for mark in MARKS:
        for kind in ("design", "supply"):
            rows = [line.split("\t") for line in open(os.path.join(work, f"{kind}{mark}.tsv"), encoding="utf-8",
                                                     errors="surrogateescape").read().split("\n")]
            answers = open(os.path.join(work, f"{kind}{mark}.answers"), "rb").read().split(b"\n")
            computed = [row for row, answer in zip(rows, answers) if answer.startswith((b"Computed", b"Feasible"))]
            rows = [row for row in rows if len(row) == 8 and not any("\r" in entry or "\0" in entry for entry in row)]
            # Half of the sample from the designs that compute, which have a
            # plot and a netlist; half from all, junk included.
            size = args.sample if kind == "design" else args.sample // 3
            for pool in (computed, rows):
                for row in rng.sample(pool, min(len(pool), size // 2)):
                    jobs.append((kind, mark, row, rng.choice(TOLERANCES)))

    def compare(job):
        kind, mark, row, tolerances = job
        with tempfile.TemporaryDirectory(dir=work) as folder:
            if kind == "design":
                return job, [one_design(program, mark, row, tolerances, folder) for program in (args.before, args.after)]
            return job, [one_supply(program, mark, row, tolerances[:2]) for program in (args.before, args.after)]

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.workers) as pool:
        for (kind, mark, row, tolerances), (a, b) in pool.map(compare, jobs):
            names = ("exit status", "text", "standard error", "SVG plot", "netlist", "JSON exit status", "JSON",
                     "JSON standard error")
            what = f"{kind} text, plot, netlist and JSON (one process each, '{mark}')" if kind == "design" else \
                f"supply-first text (one process, '{mark}')"
            tally.count(what)
            for name, x, y in zip(names, a, b):
                if x == y:
                    continue
                problem = f"the {name} differs"
                if name == "JSON":
                    try:
                        problem = walk(parse(x), parse(y), tally, "answer")
                    except ValueError as error:
                        problem = f"not JSON: {error}"
                if problem:
                    tally.fault(what, f"entries {row} {tolerances}: {problem}\n    before {str(x)[:300]}\n"
                                      f"    after  {str(y)[:300]}")
            if kind == "design":
                tally.count(f"SVG plots written ('{mark}')", a[3] is not None)
                tally.count(f"netlists written ('{mark}')", a[4] is not None)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("make_design_rows")
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--supply-rows", type=int, default=20000)
    parser.add_argument("--sample", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=20240611)
    parser.add_argument("--workers", type=int, default=5)
    args = parser.parse_args()

    tally = Tally()
    with tempfile.TemporaryDirectory() as work:
        batch_comparisons(args, tally, work)
        process_comparisons(args, tally, work)
    for what, n in tally.compared.items():
        print(f"{n:8d}  {what}")
    print("JSON numbers written otherwise, the same doubles:",
          ", ".join(f"{kind}: {n}" for kind, n in sorted(tally.kinds.items())) or "none")
    for fault in tally.faults[:20]:
        print("DIFFERS", fault, file=sys.stderr)
    print(f"{len(tally.faults)} differences beyond those" if tally.faults else "no other difference")
    return 1 if tally.faults else 0


if __name__ == "__main__":
    sys.exit(main())
