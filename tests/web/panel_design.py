"""The design panel beneath the window, in headless Chromium: it is
voltira-calc in the page. After Calculate it shows voltira-calc's answer, plot
and netlist for the window's entries with the sheet's options of its form;
its form, built from voltira-calc's option table, asks the design from the
supply, through the form and through the page's address, and every answer is
voltira-calc's for the same arguments: the verdict and R1 first, the tables,
the plot and the netlist, the whole text, the command line to copy; an error
stands beside the field of the option it names.

    panel_design.py SITE_FOLDER VOLTIRA_CALC
"""

import base64
import os
import re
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

# Questions of the design from the supply, as voltira-calc's arguments: the
# README's three tasks from datasheets, a catalogue part with and without a
# datasheet value over it, the datasheet's own fields, --choose-diode over the
# catalogue and over one series, the other series and pick, and a design that
# cannot work.
SUPPLY_QUESTIONS = [
    ("USB 3.3 V rail (README)", ["--supply=4.75:5.25", "--output=3.3", "--output-tolerance=5", "--load=0:20",
                                 "--zener-current=1", "--zener-power=0.25", "--zener-tolerance=6.06",
                                 "--zener-test-current=5", "--rd=95"]),
    ("36 to 60 V bus (README)", ["--supply=36:60", "--output=15", "--load=0:10", "--zener-current=0.25:61",
                                 "--zener-power=1", "--zener-tolerance=5", "--zener-test-current=17", "--rd=14"]),
    ("12 V board, R1 checked (README)", ["--supply=12", "--supply-deviation=5", "--output=5.1", "--load=0:15",
                                         "--r1=220", "--zener-current=1", "--zener-power=1", "--zener-tolerance=5",
                                         "--zener-test-current=49", "--rd=7"]),
    ("catalogue part", ["--supply=12", "--supply-deviation=5", "--load=0:15", "--r1=220", "--diode=1N4733A"]),
    ("catalogue part, IzT and ambient given", ["--supply=12", "--supply-deviation=5", "--load=0:15",
                                               "--diode=1N4733A", "--izt=20", "--ambient=0:70"]),
    ("datasheet values alone", ["--supply=10:14", "--load=0:20", "--vz=4.845:5.355", "--izt=49", "--zzt=7",
                                "--izk=1", "--ptot=1", "--tc=0.08%"]),
    ("choose a diode", ["--supply=12", "--supply-deviation=5", "--output=5.1", "--load=0:15", "--choose-diode"]),
    ("choose a diode of one series", ["--supply=12", "--supply-deviation=5", "--output=5.1", "--load=0:15",
                                      "--choose-diode", "--", "BZX84C"]),
    ("E96, most margin, never unplugged", ["--supply=21.6:26.4", "--output=12", "--load=0:30",
                                           "--zener-current=5:60", "--rd=10", "--series=E96", "--pick=most-margin",
                                           "--load-never-unplugged"]),
    ("no E24 value", ["--supply=21.6:26.4", "--output=12", "--load=0:30", "--zener-current=5:60", "--rd=10"]),
    ("cannot work", ["--supply=11:30", "--output=9", "--load=0:50", "--zener-current=5:40", "--rd=2"]),
]

# Questions voltira-calc refuses -> the field its message names (None: no
# option is named, and the message stands at the panel's top alone).
SUPPLY_REFUSALS = [
    ("comma under '.'", ["--supply=21,6:26,4", "--output=12", "--load=0:30", "--zener-current=5:60", "--rd=10"],
     "supply"),
    ("Rd not a number", ["--supply=21.6:26.4", "--output=12", "--load=0:30", "--zener-current=5:60", "--rd=abc"],
     "rd"),
    ("series with --r1", ["--supply=12", "--supply-deviation=5", "--output=5.1", "--load=0:15", "--r1=220",
                          "--zener-current=1", "--rd=7", "--series=E96"], "series"),
    ("output range reversed", ["--supply=21.6:26.4", "--output=12", "--load=0:30", "--zener-current=5:60",
                               "--rd=10", "--output-range=12.5:11.5"], "output-range"),
    ("tolerance of 100 %", ["--supply=21.6:26.4", "--output=12", "--load=0:30", "--zener-current=5:60",
                            "--rd=10", "--zener-tolerance=100"], "zener-tolerance"),
    ("nominal supply without deviation", ["--supply=12", "--load=0:15", "--diode=1N4733A"], "supply"),
    ("load range reversed", ["--supply=21.6:26.4", "--output=12", "--load=30:0", "--zener-current=5:60",
                             "--rd=10"], None),
]

# The window's entries with the sheet's options of the panel's form.
SHEET_QUESTIONS = [
    ("output tolerance", ["--output-tolerance=5"]),
    ("tolerances and test current", ["--resistor-tolerance=5", "--zener-tolerance=5", "--zener-test-current=20"]),
    ("output range, never unplugged", ["--output-range=8.5:9.5", "--load-never-unplugged"]),
]


def address_of(args):
    """The page's address for a question of the design from the supply."""
    members = []
    end = args.index("--") if "--" in args else len(args)
    for arg in args[:end]:
        name, _, text = arg[2:].partition("=")
        if name == "choose-diode" and end < len(args):
            text = ",".join(args[end + 1:])
        members.append(name + "=" + urllib.parse.quote(text, safe=":"))
    return "#" + "&".join(members)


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

    def expected_text(self, args, status=0):
        """voltira-calc's whole text answer, as the panel shows it folded
        away: its standard output, or its standard error when it wrote
        nothing else."""
        stdout, stderr = pb.run_calc(args, expect_status=status)
        return stdout or stderr

    def test_sheet_for_every_outcome(self):
        for name, entries, outcome in DESIGN_ROWS:
            with self.subTest(name, entries=entries):
                self.assertEqual(pb.calculate(self.driver, entries), outcome)
                status = 1 if outcome == "error" else 0
                if outcome == "error":
                    stdout, _ = pb.run_calc(["--json", "--"] + entries, expect_status=1)
                    self.assertEqual(pb.text_of(self.driver, "panel-status"),
                                     "No design: " + pb.json_of(stdout)["error"])
                self.assertEqual(pb.text_of(self.driver, "panel-sheet"),
                                 self.expected_text(["--sheet", "--"] + entries, status))
                self.assertEqual(pb.panel_command(self.driver),
                                 ["voltira-calc", "--decimal-mark", ".", "--sheet", "--"] + entries)
                computed = outcome == "Computed"
                self.assertEqual(pb.visible(self.driver, "panel-plot"), computed)
                self.assertEqual(pb.visible(self.driver, "panel-netlist"), computed)

    def test_verdict_first_and_tables(self):
        """The verdict and R1 stand first, in voltira-calc's words, and the
        live region holds that one line; the corners and the standard values
        are tables with captions and header cells, their numbers those of
        voltira-calc --json."""
        stdout, _ = pb.run_calc(["--sheet", "--"] + pb.EXAMPLE)
        pb.calculate(self.driver, pb.EXAMPLE)
        shown = self.driver.execute_script("""
            const rows = (caption) => {
                const table = [...document.querySelectorAll('#panel-tables table')]
                    .find((t) => t.caption.textContent === caption);
                return table ? [...table.rows].map((r) => [...r.cells].map((c) => [c.tagName, c.textContent])) : null;
            };
            return {status: document.getElementById('panel-status').textContent,
                    verdict: [...document.querySelectorAll('#panel-verdict p')].map((p) => p.textContent),
                    r1: document.getElementById('panel-r1').textContent,
                    live: [...document.querySelectorAll('#voltira-panel [role=status], #voltira-panel [aria-live]')]
                          .map((e) => e.id),
                    corners: rows("Corners: the diode's current and the output"),
                    standard: rows('Standard resistors for R1')};""")
        self.assertEqual(shown["verdict"][0],
                         "Does not work: the diode's current 3.484 mA above its maximum of 40 mA "
                         "(the load unplugged at the highest input)")
        self.assertIn("  Does not work:\n    the diode's current 3.484 mA above its maximum", stdout)
        self.assertEqual(shown["r1"], "R1 = 138.5 ohm, the window's value")
        self.assertEqual(shown["status"], shown["verdict"][0] + " " + shown["r1"])
        self.assertNotIn("\n", shown["status"])
        self.assertEqual(shown["live"], ["panel-status"])
        sheet = pb.json_of(pb.run_calc(["--sheet", "--json", "--"] + pb.EXAMPLE)[0])["sheet"]
        self.assertEqual(shown["corners"][0], [["TH", "Corner"], ["TH", "Input, V"], ["TH", "Diode current, mA"],
                                               ["TH", "Output, V"]])
        self.assertEqual(shown["corners"][1], [
            ["TH", "lowest input, largest load"], ["TD", f"{sheet['inputVoltageMin']:.4g}"],
            ["TD", f"{sheet['zenerCurrentLowInputLargestLoad'] * 1000:.4g}"],
            ["TD", f"{sheet['outputVoltageLowInputLargestLoad']:.4g}"]])
        self.assertEqual(shown["standard"][1][:3], [["TH", "E24 below"], ["TD", f"{sheet['e24Below']:.4g}"],
                                                    ["TD", "5"]])

    def test_sheet_options_of_the_form(self):
        for name, options in SHEET_QUESTIONS:
            with self.subTest(name, options=options):
                self.driver.execute_script("""
                    const [options] = arguments;
                    document.getElementById('panel-mode-window').click();
                    for (const input of document.querySelectorAll('#panel-form [data-option]')) {
                        if (input.type === 'checkbox') input.checked = false; else input.value = '';
                    }
                    for (const arg of options) {
                        const [name, text] = arg.slice(2).split('=');
                        const input = document.getElementById('opt-' + name);
                        if (text === undefined) input.checked = true; else input.value = text;
                    }""", options)
                self.assertEqual(pb.calculate(self.driver, pb.EXAMPLE), "Computed")
                args = ["--sheet"] + options + ["--"] + pb.EXAMPLE
                self.assertEqual(pb.text_of(self.driver, "panel-sheet"), self.expected_text(args))
                self.assertEqual(pb.panel_command(self.driver)[3:], args)
        self.driver.execute_script(
            "for (const input of document.querySelectorAll('#panel-form [data-option]')) "
            "{ if (input.type === 'checkbox') input.checked = false; else input.value = ''; }")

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
                    self.assertEqual(pb.text_of(self.driver, "panel-sheet"), self.expected_text(["--sheet", "--"] + entries))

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
        self.assertEqual(pb.text_of(self.driver, "panel-sheet"), self.expected_text(["--sheet", "--"] + expected))

    def entries_shown(self):
        return self.driver.execute_script(
            "return [1, 2, 3, 4, 5, 6, 7, 8].map((i) => document.getElementById('E' + i).value);")

    def check_supply_answer(self, name, args):
        """The panel's answer to `args` is voltira-calc's: the whole text, the
        status line's verdict, the command line, the plot and netlist."""
        text = self.expected_text(args)
        self.assertEqual(pb.text_of(self.driver, "panel-sheet"), text, name)
        command = pb.panel_command(self.driver)
        self.assertEqual(command[:3], ["voltira-calc", "--decimal-mark", "."])
        # The form asks in its own order, voltira-calc answers the same.
        self.assertEqual(sorted(command[3:]), sorted(args), name)
        self.assertEqual(self.expected_text(command[3:]), text, name)
        verdict = self.driver.execute_script(
            "return [...document.querySelectorAll('#panel-verdict p')].map((p) => p.textContent);")
        self.assertTrue(verdict, f"{name}: no verdict shown")
        first = " ".join(verdict[0].split()[:3])
        self.assertIn(first, " ".join(text.split()), f"{name}: the verdict is not voltira-calc's")
        self.assertTrue(pb.text_of(self.driver, "panel-status").startswith(verdict[0]), name)
        if pb.visible(self.driver, "panel-plot"):
            shown = self.driver.execute_script(
                "return new XMLSerializer().serializeToString(document.querySelector('#panel-plot > svg'));")
            with tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "plot.svg")
                pb.run_calc(["--plot", path] + args)
                with open(path, "rb") as file:
                    expected = ElementTree.fromstring(file.read())
            self.assertEqual(data_lines(ElementTree.fromstring(shown)), data_lines(expected), name)

    def test_supply_questions_through_the_form(self):
        pb.open_page(self.driver, self.server)
        pb.wait_panel_program(self.driver)
        for name, args in SUPPLY_QUESTIONS:
            with self.subTest(name, args=args):
                outcome = pb.ask_supply(self.driver, args)
                expected = pb.json_of(pb.run_calc(["--json"] + args)[0])["outcome"]
                self.assertEqual(outcome, expected)
                self.check_supply_answer(name, args)
                self.assertEqual(self.driver.execute_script("return location.hash;"),
                                 address_of(pb.panel_command(self.driver)[3:]))

    def test_supply_questions_through_the_address(self):
        for name, args in SUPPLY_QUESTIONS:
            with self.subTest(name, args=args):
                pb.open_page(self.driver, self.server, address_of(args))
                pb.wait_for(self.driver, "return document.getElementById('voltira-panel').dataset.outcome;",
                            "the panel's answer to the address")
                self.check_supply_answer(name, args)
                self.assertTrue(self.driver.find_element("id", "panel-address-note").get_attribute("hidden"))

    def test_refusals_beside_their_fields(self):
        pb.open_page(self.driver, self.server)
        pb.wait_panel_program(self.driver)
        for name, args, field in SUPPLY_REFUSALS:
            with self.subTest(name, args=args):
                self.assertEqual(pb.ask_supply(self.driver, args), "usage")
                error = pb.json_of(pb.run_calc(["--json"] + args, expect_status=2)[0])["error"]
                self.assertEqual(pb.text_of(self.driver, "panel-status"), "Not asked: " + error)
                beside = self.driver.execute_script(
                    "return [...document.querySelectorAll('#panel-form .panel-error')]"
                    ".filter((e) => e.textContent !== '').map((e) => [e.id, e.textContent]);")
                self.assertEqual(beside, [[f"opt-{field}-error", error]] if field else [])
                if field:
                    self.assertEqual(self.driver.find_element("id", "opt-" + field).get_attribute("aria-invalid"),
                                     "true")

    def test_catalogue_picker(self):
        """Choosing a part sets --diode and shows its datasheet values as
        the placeholders of the fields that override them."""
        pb.open_page(self.driver, self.server)
        pb.wait_panel_program(self.driver)
        part = next(p for p in pb.json_of(pb.run_calc(["--json", "--diodes"])[0])["parts"] if p["part"] == "1N4733A")
        shown = self.driver.execute_script("""
            document.getElementById('panel-mode-supply').click();
            const diode = document.getElementById('opt-diode');
            diode.value = '1n4733a';
            diode.dispatchEvent(new Event('input', {bubbles: true}));
            const options = [...document.querySelectorAll('#panel-diodes option')];
            return {list: options.length, label: options.find((o) => o.value === '1N4733A').label,
                    vz: document.getElementById('opt-vz').placeholder,
                    izt: document.getElementById('opt-izt').placeholder,
                    zzt: document.getElementById('opt-zzt').placeholder,
                    line: document.getElementById('panel-part').textContent};""")
        self.assertEqual(shown["list"], len(pb.json_of(pb.run_calc(["--json", "--diodes"])[0])["parts"]))
        self.assertEqual(shown["label"], f"{part['vzNominal']:.4g} V, {part['series']}, {part['package']}")
        self.assertEqual(shown["vz"], f"{part['vzMin']:.4g}:{part['vzMax']:.4g}")
        self.assertEqual((shown["izt"], shown["zzt"]), (f"{part['izt']:.4g}", f"{part['zztMax']:.4g}"))
        self.assertTrue(shown["line"].startswith("1N4733A: Vz 4.845 V to 5.355 V"), shown["line"])

    def test_copy_as_command_line(self):
        pb.open_page(self.driver, self.server)
        pb.wait_panel_program(self.driver)
        args = ["--supply=12", "--supply-deviation=5", "--output=5.1", "--load=0:15", "--choose-diode", "--",
                "BZX84C, 1N4728A-1N4764A"]
        # A series list with a blank is quoted for the shell; voltira-calc
        # refuses the blank, as the panel does.
        self.assertEqual(pb.ask_supply(self.driver, args), "usage")
        copied = self.driver.execute_script(
            "const b = document.getElementById('panel-copy'); b.click(); return b.dataset.copied;")
        self.assertEqual(copied, pb.text_of(self.driver, "panel-command"))
        self.assertEqual(pb.panel_command(self.driver)[-2:], ["--", "BZX84C, 1N4728A-1N4764A"])
        self.assertIn("'BZX84C, 1N4728A-1N4764A'", copied)
        self.assertEqual(self.expected_text(pb.panel_command(self.driver)[3:], status=2),
                         pb.text_of(self.driver, "panel-sheet"))

    def test_print_shows_the_record_alone(self):
        pb.open_page(self.driver, self.server)
        pb.wait_panel_program(self.driver)
        pb.ask_supply(self.driver, SUPPLY_QUESTIONS[0][1])
        shown = "return ['panel-form', 'voltira-frame', 'panel-verdict', 'panel-tables', 'panel-copy']" \
                ".map((id) => getComputedStyle(document.getElementById(id)).display !== 'none');"
        self.assertEqual(self.driver.execute_script(shown), [True, True, True, True, True])
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            self.assertEqual(self.driver.execute_script(shown), [False, False, True, True, False])
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        # One page, A4 and Letter, for either mode's answer.
        for name, ask in [("supply", lambda: pb.ask_supply(self.driver, SUPPLY_QUESTIONS[3][1])),
                          ("window", lambda: pb.calculate(self.driver, pb.EXAMPLE))]:
            ask()
            for paper in [(8.27, 11.69), (8.5, 11)]:
                with self.subTest(name, paper=paper):
                    pdf = base64.b64decode(self.driver.execute_cdp_cmd(
                        "Page.printToPDF", {"paperWidth": paper[0], "paperHeight": paper[1]})["data"])
                    self.assertEqual(len(re.findall(rb"/Type\s*/Page[^s]", pdf)), 1, "pages of the printed answer")


class PanelDecimalCommaTest(unittest.TestCase):
    """Under a German browser the page's decimal mark is ',': the window reads
    the entries with it, and the panel asks voltira-calc with
    --decimal-mark ',', so that its answers, and its refusal of a point, are
    voltira-calc's."""

    def test_sheet_and_supply_with_decimal_comma(self):
        entries = ["5,6", "10", "0", "10", "15", "30", "3", "20,5"]
        with pb.Server(pb.SITE) as server:
            driver = pb.start_chromium(lang="de-DE")
            try:
                pb.open_page(driver, server)
                self.assertEqual(pb.calculate(driver, entries), "Computed")
                stdout, _ = pb.run_calc(["--sheet", "--"] + entries, mark=",")
                self.assertEqual(pb.text_of(driver, "panel-sheet"), stdout)

                args = ["--supply=21,6:26,4", "--output=12", "--load=0:30", "--zener-current=5:60", "--rd=10"]
                pb.ask_supply(driver, args)
                self.assertEqual(pb.text_of(driver, "panel-sheet"), pb.run_calc(args, mark=",")[0])
                self.assertEqual(pb.panel_command(driver)[:3], ["voltira-calc", "--decimal-mark", ","])
                # A point under ',' is refused as voltira-calc refuses it.
                args[-1] = "--rd=1.5"
                self.assertEqual(pb.ask_supply(driver, args), "usage")
                error = pb.json_of(pb.run_calc(["--json"] + args, expect_status=2, mark=",")[0])["error"]
                self.assertEqual(pb.text_of(driver, "opt-rd-error"), error)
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
                self.assertEqual(pb.text_of(driver, "panel-sheet"), stdout)
                self.assertTrue(driver.execute_script("return location.hash;").startswith("#E1=9&"))
            finally:
                pb.quit_chromium(driver)


if __name__ == "__main__":
    pb.run_tests()
