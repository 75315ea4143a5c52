"""The names the design panel finds the window's controls by, against the
window: every control name the panel's scripts (panel.js, panel-start.js)
use is in the table of TVoltira's controls that ui/VoltiraUnit1.h gives the
page; each row of that table is a member of TVoltira of the class it says,
and on the page an element of the window with that id, tag and class;
entries written and Button1 clicked the panel's way calculate those entries,
and the page's voltira-click then names Button1.

    control_names_test.py SITE_DIR PANEL_SOURCE_DIR VOLTIRAUNIT1_H
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from browser import Browser, Failure, Site, expect, run_test  # noqa: E402
from xdesktop import COMPUTED  # noqa: E402

RESULTS = ["L1", "L2", "L3", "L4"]
PANEL_SCRIPTS = ["panel.js", "panel-start.js"]

# A row of the table in ui/VoltiraUnit1.h:
#   //   E1 .. E8    TEdit     <input class="vcl-edit">
CONTRACT_ROW = re.compile(r'^//\s+([A-Za-z]+\d*)(?:\s+\.\.\s+([A-Za-z]+\d*))?\s+(T\w+)\s+<(\w+) class="([\w-]+)">\s*$')
MEMBER = re.compile(r"^\s+(T\w+)\* (\w+);", re.MULTILINE)


def expand(first, last):
    """"E1", "E8" -> E1 .. E8;  "Button1", None -> Button1."""
    if last is None:
        return [first]
    head, start = re.fullmatch(r"([A-Za-z]+)(\d+)", first).groups()
    tail, end = re.fullmatch(r"([A-Za-z]+)(\d+)", last).groups()
    if head != tail:
        raise Failure(f"the table's range {first} .. {last} mixes two names")
    return [f"{head}{n}" for n in range(int(start), int(end) + 1)]


def contract(header_text):
    """name -> (class, tag, element class) from the header's table."""
    rows = {}
    for line in header_text.splitlines():
        found = CONTRACT_ROW.match(line)
        if found:
            first, last, cls, tag, element_class = found.groups()
            for name in expand(first, last):
                rows[name] = (cls, tag.upper(), element_class)
    if not rows:
        raise Failure("ui/VoltiraUnit1.h has no table of the controls the page uses "
                      "(rows like '//   E1 .. E8    TEdit     <input class=\"vcl-edit\">')")
    return rows


def members(header_text):
    """name -> class of TVoltira's controls."""
    start = header_text.index("class TVoltira : public TForm {")
    body = header_text[start:header_text.index("};", start)]
    return {name: cls for cls, name in MEMBER.findall(body)}


def quoted(text):
    return re.findall(r"'([^']*)'|\"([^\"]*)\"", text)


def names_used(script):
    """The element ids and control names a script looks up or compares."""
    used = set(re.findall(r"getElementById\(\s*['\"]([^'\"]+)['\"]\s*\)", script))
    used |= set(re.findall(r"querySelector(?:All)?\(\s*['\"]#([\w-]+)", script))
    # (voltira-calc's options, "--diode", are no names of the page.)
    used |= {name for name in re.findall(r"\bname\s*===\s*['\"]([^'\"]+)['\"]", script) if not name.startswith("--")}
    entry_names = re.search(r"const kEntryNames\s*=\s*\[([^\]]*)\]", script)
    if entry_names:
        used |= {a or b for a, b in quoted(entry_names.group(1))}
    return used


def ids_made(script):
    """The ids of the elements a script makes itself: `id: '...'` and the
    first column of the supply form's table."""
    made = set(re.findall(r"\bid:\s*['\"]([^'\"]+)['\"]", script))
    # Ids made from a prefix and a name the script gives at run time
    # (`id = 'opt-' + ...`, `id: 'panel-mode-' + which`), as "PREFIX*".
    made |= {prefix + "*" for prefix in re.findall(r"\bid(?::|\s*=)\s*'([\w-]+-)'\s*\+", script)}
    fields = re.search(r"const kSupplyFields\s*=\s*\[(.*?)\n\s*\];", script, re.DOTALL)
    if fields:
        made |= set(re.findall(r"\[\s*'([^']+)'\s*,", fields.group(1)))
    return made


def check_scripts(panel_dir, page_html, rows, tvoltira):
    """The static half: the panel's names against the table, the table
    against TVoltira's members. Returns the window's names the panel uses."""
    for name, (cls, _, _) in sorted(rows.items()):
        expect(f"the table's {name}: its class among TVoltira's members", tvoltira.get(name), cls)
    page_ids = set(re.findall(r'\bid="([^"]+)"', page_html))
    window_names = set()
    for script_name in PANEL_SCRIPTS:
        with open(os.path.join(panel_dir, script_name), encoding="utf-8") as file:
            script = file.read()
        own = ids_made(script) | page_ids
        clashes = sorted(own & set(tvoltira))
        expect(f"{script_name}: ids it or the page makes that are names of TVoltira's controls", clashes, [])
        prefixes = tuple(made[:-1] for made in own if made.endswith("*"))
        for name in sorted(names_used(script) - own):
            if prefixes and name.startswith(prefixes) and name not in tvoltira:
                continue
            if name not in rows:
                raise Failure(f"{script_name} uses {name!r}, which is neither an element of the page or panel "
                              f"nor a control the table in ui/VoltiraUnit1.h gives the page "
                              f"(it lists {', '.join(sorted(rows))})")
            window_names.add(name)
    return window_names


ELEMENT = """
const e = document.getElementById(arguments[0]);
if (!e) return null;
return [e.parentElement && e.parentElement.id, e.tagName, e.classList.contains(arguments[1])];
"""


def check_page(browser, rows):
    expect("the form's element: data-name",
           browser.run("return document.getElementById('voltira-window').dataset.name"), "Voltira")
    for name, (_, tag, element_class) in sorted(rows.items()):
        expect(f"{name}: parent, tag, class {element_class}", browser.run(ELEMENT, name, element_class),
               ["voltira-window", tag, True])


def check_calculate_the_panels_way(browser):
    """The entries written and Button1 clicked as panel.js opens an address."""
    names = [f"E{n}" for n in range(1, 9)]
    browser.run("window.lastClick = null;"
                "document.addEventListener('voltira-click', e => { window.lastClick = e.detail.name; }, {once: true});"
                "arguments[0].forEach((name, i) => {"
                "  const input = document.getElementById(name); input.value = arguments[1][i];"
                "  input.dispatchEvent(new Event('input', {bubbles: true})); });"
                "document.getElementById('Button1').click();", names, COMPUTED.entries)
    browser.wait_for("voltira-click after Button1.click()", lambda: browser.run("return window.lastClick"), "Button1")
    expect(f"results of {' '.join(COMPUTED.entries)}",
           browser.run("return arguments[0].map(n => document.getElementById(n).textContent)", RESULTS),
           COMPUTED.results)
    expect("the entries as written", browser.run("return arguments[0].map(n => document.getElementById(n).value)",
                                                 names), COMPUTED.entries)


def main(site_dir, panel_dir, header_path):
    with open(header_path, encoding="utf-8") as file:
        header = file.read()
    with open(os.path.join(site_dir, "index.html"), encoding="utf-8") as file:
        page_html = file.read()
    rows = contract(header)
    window_names = check_scripts(panel_dir, page_html, rows, members(header))
    expect("the panel finds its entries and Calculate by name",
           sorted(window_names & {"E1", "Button1"}), ["Button1", "E1"])
    with Site(site_dir) as site, Browser() as browser:
        browser.open(site.url("index.html"))
        browser.wait_ready()
        check_page(browser, rows)
        check_calculate_the_panels_way(browser)
        browser.expect_no_console_errors()


if __name__ == "__main__":
    run_test(main, 3)
