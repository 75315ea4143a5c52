"""The design panel beneath the window, in headless Chromium: after Calculate
it shows voltira-calc's design sheet, plot and netlist for the window's
entries; its supply-first form answers as voltira-calc --supply; the entries
live in the page's address.

    panel_design.py SITE_FOLDER VOLTIRA_CALC
"""

import os
import tempfile
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree

import panel_browser as pb

SVG = "{http://www.w3.org/2000/svg}"

# Entries -> the outcome the panel reports. Every outcome, and texts that an
# address must carry unchanged (a comma, blanks, a sign, an exponent).
DESIGN_ROWS = [
    ("window example",      ["9", "20", "5", "10", "10", "40", "5", "10"],       "Computed"),
    ("loads swapped",       ["5", "5", "20", "10", "10", "60", "5", "10"],       "Computed"),
    ("blanks and exponent", [" 12 ", "1e1", "0", "5", "5", "50", "2.5", "7"],    "Computed"),
    ("E1 zero",             ["0", "20", "5", "10", "10", "40", "5", "10"],       "InvalidInput"),
    ("E8 negative",         ["9", "20", "5", "10", "10", "40", "5", "-3"],       "InvalidInput"),
    ("diode too small",     ["9", "20", "0", "10", "10", "20", "5", "10"],       "DiodeUnsuitable"),
    ("not a number",        ["9", "20", "abc", "10", "10", "40", "5", "10"],     "error"),
    ("comma with '.' mark", ["9", "20", "5", "10", "10", "40", "5,5", "10"],     "error"),
    ("overflow",            ["1e39", "20", "5", "10", "10", "40", "5", "10"],    "error"),
]

# The supply form's fields in order -> voltira-calc --supply's options.
SUPPLY_ROWS = [
    # name,                  min,    max,    Un,    load,       diode,      Rd,  series
    ("no E24 value",         "21.6", "26.4", "12",  ("0", "30"), ("5", "60"), "10", "E24"),
    ("E96 chosen",           "21.6", "26.4", "12",  ("0", "30"), ("5", "60"), "10", "E96"),
    ("window example",       "7",    "9",    "5.1", ("30", "30"), ("1", "65.36"), "7", "E12"),
    ("infeasible",           "11",   "30",   "9",   ("0", "50"), ("5", "40"), "2", "E24"),
    ("decimal comma typed",  "21,6", "26,4", "12",  ("0", "30"), ("5", "60"), "10", "E24"),
]

# Values voltira-calc refuses -> the same words from the panel.
SUPPLY_REFUSALS = [
    ("supply zero",          "0",    "26.4", "12",  ("0", "30"), ("5", "60"), "10", "E24"),
    ("output zero",          "21.6", "26.4", "0",   ("0", "30"), ("5", "60"), "10", "E24"),
    ("supply range reversed", "26.4", "21.6", "12", ("0", "30"), ("5", "60"), "10", "E24"),
    ("load range reversed",  "21.6", "26.4", "12",  ("30", "0"), ("5", "60"), "10", "E24"),
    ("diode range reversed", "21.6", "26.4", "12",  ("0", "30"), ("60", "5"), "10", "E24"),
    ("diode range empty",    "21.6", "26.4", "12",  ("0", "30"), ("5", "5"),  "10", "E24"),
]

# Negative values, which voltira-calc's options cannot carry (a value that
# begins with '-' is refused as a forgotten one) -> the words voltira-calc has
# for a value out of range.
SUPPLY_NEGATIVES = [
    ("negative load",      "21.6", "26.4", "12", ("-1", "30"), ("5", "60"), "10",
     "the load current must be at least 0 mA"),
    ("negative diode min", "21.6", "26.4", "12", ("0", "30"), ("-5", "60"), "10",
     "the diode's minimum current must be at least 0 mA"),
    ("negative Rd",        "21.6", "26.4", "12", ("0", "30"), ("5", "60"), "-1",
     "Rd must be at least 0 ohm"),
]

SUPPLY_FIELDS = ["supply-min", "supply-max", "supply-output", "supply-load-min", "supply-load-max",
                 "supply-zener-min", "supply-zener-max", "supply-rd"]


def supply_values(row):
    _, low, high, output, load, diode, rd, series = row
    return [low, high, output, load[0], load[1], diode[0], diode[1], rd], series


def supply_options(row, mark="."):
    """voltira-calc's options for the form's row, its numbers written with
    `mark`, the decimal mark voltira-calc then reads them with."""
    values, series = supply_values(row)
    number = [v.replace(",", ".").replace(".", mark) for v in values]
    # NAME=VALUE, so that a value that begins with '-' is not read as an option.
    return [f"--supply={number[0]}:{number[1]}", f"--output={number[2]}", f"--load={number[3]}:{number[4]}",
            f"--zener-current={number[5]}:{number[6]}", f"--rd={number[7]}", f"--series={series}"]


def data_lines(svg_root):
    """The plot's four data lines: id -> their points."""
    lines = {}
    for line in svg_root.iter(SVG + "polyline"):
        if line.get("id", "").startswith(("zener-", "output-")) and not line.get("id").endswith("-band"):
            lines[line.get("id")] = line.get("points")
    return lines


class PanelDesignTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.server = pb.Server(pb.SITE)
        cls.downloads = tempfile.mkdtemp(prefix="voltira-downloads-")
        cls.driver = pb.start_chromium(cls.downloads)
        pb.open_page(cls.driver, cls.server)

    @classmethod
    def tearDownClass(cls):
        pb.quit_chromium(cls.driver)
        cls.server.stop()

    def expected_sheet(self, entries):
        stdout, _ = pb.run_calc(["--sheet", "--"] + entries)
        return pb.sheet_of(stdout)

    def test_sheet_for_every_outcome(self):
        for name, entries, outcome in DESIGN_ROWS:
            with self.subTest(name, entries=entries):
                self.assertEqual(pb.calculate(self.driver, entries), outcome)
                if outcome == "error":
                    stdout, _ = pb.run_calc(["--json", "--"] + entries, expect_status=1)
                    self.assertEqual(pb.text_of(self.driver, "panel-status"),
                                     "No design: " + pb.json_of(stdout)["error"])
                    self.assertFalse(pb.visible(self.driver, "panel-sheet"))
                else:
                    self.assertTrue(pb.visible(self.driver, "panel-sheet"))
                    self.assertEqual(pb.text_of(self.driver, "panel-sheet"), self.expected_sheet(entries))
                computed = outcome == "Computed"
                self.assertEqual(pb.visible(self.driver, "panel-plot"), computed)
                self.assertEqual(pb.visible(self.driver, "panel-netlist"), computed)

    def test_plot_is_voltira_calcs(self):
        for name, entries, outcome in DESIGN_ROWS:
            if outcome != "Computed":
                continue
            with self.subTest(name, entries=entries):
                pb.calculate(self.driver, entries)
                shown = self.driver.execute_script(
                    "const svg = document.querySelector('#panel-plot > svg');"
                    "return svg ? new XMLSerializer().serializeToString(svg) : null;")
                self.assertIsNotNone(shown, "no <svg> in the panel's plot")
                expected = ElementTree.fromstring(pb.calc_file("--plot", ".svg", entries))
                lines = data_lines(ElementTree.fromstring(shown))
                self.assertEqual(sorted(lines), ["output-largest-load", "output-smallest-load",
                                                 "zener-largest-load", "zener-smallest-load"])
                self.assertEqual(lines, data_lines(expected))
                rendered = self.driver.execute_script(
                    "const box = document.querySelector('#panel-plot > svg').getBoundingClientRect();"
                    "return [box.width, box.height];")
                self.assertGreater(rendered[0], 300, "the plot is not laid out at a readable width")
                self.assertGreater(rendered[1], 150, "the plot is not laid out at a readable height")

    def test_netlist_download_is_voltira_calcs(self):
        for name, entries, outcome in DESIGN_ROWS:
            if outcome != "Computed":
                continue
            with self.subTest(name, entries=entries):
                pb.calculate(self.driver, entries)
                target = os.path.join(self.downloads, "voltira.cir")
                if os.path.exists(target):
                    os.remove(target)
                self.driver.find_element("id", "panel-netlist").click()
                # Chromium writes into voltira.cir.crdownload and renames it when done.
                pb.WebDriverWait(self.driver, pb.BOUND_SECONDS).until(
                    lambda _: os.path.exists(target), "waited for the netlist download")
                with open(target, "rb") as file:
                    self.assertEqual(file.read(), pb.calc_file("--spice", ".cir", entries))

    def test_address_follows_calculate(self):
        for name, entries, outcome in DESIGN_ROWS:
            with self.subTest(name, entries=entries):
                pb.calculate(self.driver, entries)
                hash_ = self.driver.execute_script("return location.hash;")
                fields = [field.split("=", 1) for field in hash_[1:].split("&")]
                self.assertEqual([f[0] for f in fields], [f"E{i}" for i in range(1, 9)], hash_)
                self.assertEqual([urllib.parse.unquote(f[1]) for f in fields], entries, hash_)

    def test_calculate_adds_no_history(self):
        # The address replaces the page's history entry, so that Back leaves
        # the page rather than stepping through every Calculate.
        pb.open_page(self.driver, self.server)
        before = self.driver.execute_script("return history.length;")
        for _, entries, _ in DESIGN_ROWS:
            pb.calculate(self.driver, entries)
        self.assertEqual(self.driver.execute_script("return history.length;"), before)

    def test_bookmarked_address_fills_and_calculates(self):
        for name, entries, outcome in DESIGN_ROWS:
            with self.subTest(name, entries=entries):
                address = "#" + "&".join(f"E{i + 1}={urllib.parse.quote(text, safe='')}"
                                         for i, text in enumerate(entries))
                pb.open_page(self.driver, self.server, address)
                self.assertEqual(pb.panel_outcome(self.driver), outcome)
                shown = self.entries_shown()
                self.assertEqual(shown, entries)
                if outcome != "error":
                    # The window calculated them too.
                    stdout, _ = pb.run_calc(["--"] + entries)
                    self.assertEqual(pb.window_results(self.driver), pb.calc_results(stdout))
                if outcome != "error":
                    self.assertEqual(pb.text_of(self.driver, "panel-sheet"), self.expected_sheet(entries))

    def test_address_fields_that_are_not_entries(self):
        pb.open_page(self.driver, self.server)
        page_entries = self.entries_shown()  # the window's own texts
        rows = [
            ("some entries",        "#E1=9&E6=35",            {"E1": "9", "E6": "35"}),
            ("other names ignored", "#E9=1&x=2&E2=25&E10=3",  {"E2": "25"}),
            ("broken escape",       "#E3=%ZZ&E4=12",          {"E4": "12"}),
            ("no equals sign",      "#E5&E7=2.5",             {"E7": "2.5"}),
            ("later field wins",    "#E1=7&E1=8",             {"E1": "8"}),
        ]
        for name, address, changed in rows:
            with self.subTest(name, address=address):
                pb.open_page(self.driver, self.server, address)
                pb.panel_outcome(self.driver)
                expected = [changed.get(f"E{i + 1}", text) for i, text in enumerate(page_entries)]
                shown = self.entries_shown()
                self.assertEqual(shown, expected)
        with self.subTest("no entries: nothing calculated"):
            pb.open_page(self.driver, self.server, "#about")
            self.assertIsNone(self.driver.execute_script(
                "return document.getElementById('voltira-panel').dataset.outcome || null;"))
            self.assertEqual(self.driver.execute_script("return location.hash;"), "#about")

    def test_address_typed_over_the_page(self):
        # A design that calculates, then an address that changes two of its
        # entries: the window's start state (all zeros) would only give the
        # error box.
        pb.open_page(self.driver, self.server, "#E1=9&E2=20&E3=5&E4=10&E5=10&E6=40&E7=5&E8=10")
        self.assertEqual(pb.panel_outcome(self.driver), "Computed")
        expected = self.entries_shown()
        expected[0], expected[7] = "12", "4"
        self.driver.execute_script("""
            delete document.getElementById('voltira-panel').dataset.outcome;
            location.hash = '#E1=12&E8=4';""")
        self.assertEqual(pb.panel_outcome(self.driver), "Computed")
        self.assertEqual(self.entries_shown(), expected)
        self.assertEqual(pb.text_of(self.driver, "panel-sheet"), self.expected_sheet(expected))

    def entries_shown(self):
        return self.driver.execute_script(
            "return [1, 2, 3, 4, 5, 6, 7, 8].map((i) => document.getElementById('E' + i).value);")

    def design_from_supply(self, row):
        values, series = supply_values(row)
        self.driver.execute_script("""
            const [ids, values, series] = arguments;
            ids.forEach((id, i) => { document.getElementById(id).value = values[i]; });
            document.getElementById('supply-series').value = series;
            document.getElementById('panel-supply-result').textContent = '';
            document.getElementById('supply-design').click();
        """, SUPPLY_FIELDS, values, series)
        return pb.wait_for(self.driver, "return document.getElementById('panel-supply-result').textContent;",
                           "the supply-first answer")

    def test_supply_first_form(self):
        pb.open_page(self.driver, self.server)
        for row in SUPPLY_ROWS:
            with self.subTest(row[0], row=row):
                stdout, _ = pb.run_calc(supply_options(row))
                self.assertEqual(self.design_from_supply(row), stdout)

    def test_supply_first_refusals(self):
        pb.open_page(self.driver, self.server)
        for row in SUPPLY_REFUSALS:
            with self.subTest(row[0], row=row):
                _, stderr = pb.run_calc(supply_options(row), expect_status=2)
                problem = stderr.splitlines()[0].removeprefix("voltira-calc: ")
                self.assertEqual(self.design_from_supply(row), problem)
        for *row, problem in SUPPLY_NEGATIVES:
            with self.subTest(row[0], row=row):
                self.assertEqual(self.design_from_supply(row + ["E24"]), problem)
        with self.subTest("not a number"):
            row = ("x", "21.6", "abc", "12", ("0", "30"), ("5", "60"), "10", "E24")
            self.assertEqual(self.design_from_supply(row), "Highest supply, V: 'abc' is not a number")


class PanelDecimalCommaTest(unittest.TestCase):
    """Under a German browser the page's decimal mark is ',': the window reads
    the entries with it, and the panel writes the sheet and the supply-first
    answer with it, as voltira-calc --decimal-mark ',' does."""

    def test_sheet_and_supply_with_decimal_comma(self):
        entries = ["5,6", "10", "0", "10", "15", "30", "3", "20,5"]
        with pb.Server(pb.SITE) as server:
            driver = pb.start_chromium(lang="de-DE")
            try:
                pb.open_page(driver, server)
                self.assertEqual(pb.calculate(driver, entries), "Computed")
                stdout, _ = pb.run_calc(["--sheet", "--"] + entries, mark=",")
                self.assertEqual(pb.text_of(driver, "panel-sheet"), pb.sheet_of(stdout))

                driver.execute_script("document.getElementById('supply-design').click();")
                shown = pb.wait_for(driver, "return document.getElementById('panel-supply-result').textContent;",
                                    "the supply-first answer")
                row = SUPPLY_ROWS[0]
                stdout, _ = pb.run_calc(supply_options(row, ","), mark=",")
                self.assertEqual(shown, stdout)
            finally:
                pb.quit_chromium(driver)


class PanelArrivingLateTest(unittest.TestCase):
    """The panel comes once the window takes input: a Calculate made before
    its script has arrived is answered when it arrives, for the entries as
    they stand."""

    def test_calculate_before_the_panel_arrives(self):
        entries = pb.EXAMPLE
        with pb.HeldServer(pb.SITE, "panel.js") as server:
            # The page's load event waits for the held script.
            driver = pb.start_chromium(page_load_strategy="none")
            try:
                driver.get(server.url + "index.html")
                pb.wait_for(driver, "return window.voltiraReady === true;", "the window to take input")
                driver.execute_script("""
                    window.lastClick = null;
                    document.addEventListener('voltira-click', (e) => { window.lastClick = e.detail.name; });
                    arguments[0].forEach((text, i) => {
                        const input = document.getElementById('E' + (i + 1));
                        input.value = text;
                        input.dispatchEvent(new Event('input', {bubbles: true}));
                    });
                    document.getElementById('Button1').click();
                """, entries)
                pb.wait_for(driver, "return window.lastClick === 'Button1';", "the window's Calculate")
                self.assertFalse(driver.execute_script("return !!document.getElementById('panel-status');"),
                                 "the panel was there before its script was let through")
                server.release()
                self.assertEqual(pb.panel_outcome(driver), "Computed")
                stdout, _ = pb.run_calc(["--sheet", "--"] + entries)
                self.assertEqual(pb.text_of(driver, "panel-sheet"), pb.sheet_of(stdout))
                self.assertTrue(driver.execute_script("return location.hash;").startswith("#E1=9&"))
            finally:
                pb.quit_chromium(driver)


if __name__ == "__main__":
    pb.run_tests()
