"""The page's security in headless Chromium: "Start Voltira again" stays on
the page's own address when the path could name another host
(http://127.0.0.1:PORT//attacker.example/index.html), and the page's
Content-Security-Policy is in force (its hashes are those of the scripts
written into the page, a script added inline is refused) with no violation
reported while the window starts, calculates, shows its error box, the panel
shows the sheet, the plot and the netlist, the supply-first form answers, and
the window is closed and started again.

    security_test.py SITE_DIR
"""

import base64
import hashlib
import os
import re
import sys
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from browser import Browser, Failure, ServedSite, expect, run_test  # noqa: E402
from xdesktop import COMPUTED, CONVERSION_ERROR_ENTRIES  # noqa: E402

ATTACKER = "//attacker.example/"

# Every violation the page reports, kept where the test reads it.
LISTEN = """
window.voltiraViolations = [];
document.addEventListener('securitypolicyviolation', (event) => {
    window.voltiraViolations.push(event.violatedDirective + ' ' + (event.blockedURI || '(inline)') + ' ' +
                                  event.sourceFile + ':' + event.lineNumber);
});
"""

# The directives the page's policy must hold, each as (directive, its sources).
POLICY = [
    ("default-src", ["'self'"]),
    ("object-src", ["'none'"]),
    ("base-uri", ["'none'"]),
    ("style-src", ["'self'"]),
]


def inline_script_hashes(page):
    """'sha256-...' of each <script> of `page` that has no src, as CSP hashes them."""
    return ["'sha256-" + base64.b64encode(hashlib.sha256(body.encode("utf-8")).digest()).decode() + "'"
            for body in re.findall(r"<script>(.*?)</script>", page, re.S)]


def check_policy_text(site):
    with urllib.request.urlopen(site.url("index.html"), timeout=20) as answer:
        page = answer.read().decode("utf-8")
    found = re.findall(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', page)
    expect("the page's Content-Security-Policy <meta> elements", len(found), 1)
    directives = {}
    for directive in found[0].split(";"):
        name, *sources = directive.split()
        directives[name] = sources
    for name, sources in POLICY:
        expect(f"the policy's {name}", directives.get(name), sources)
    scripts = directives.get("script-src", [])
    expect("script-src: the site's files and WebAssembly", scripts[:2], ["'self'", "'wasm-unsafe-eval'"])
    hashes = inline_script_hashes(page)
    expect("script-src: the hashes of the scripts written into the page", scripts[2:], hashes)
    expect("the page's scripts written into it", len(hashes), 2)
    if "'unsafe-eval'" in scripts or "'unsafe-inline'" in scripts:
        raise Failure(f"script-src allows text to run as script: {scripts}")


def wait_outcome(browser):
    return browser.wait("the panel to answer Calculate", lambda d: d.execute_script("""
        const box = document.querySelector('dialog[open]');
        if (box) {
            box.querySelector('button').click();
            return null;
        }
        return document.getElementById('voltira-panel').dataset.outcome;"""))


def calculate(browser, entries):
    browser.run("""
        arguments[0].forEach((text, i) => {
            const input = document.getElementById('E' + (i + 1));
            input.value = text;
            input.dispatchEvent(new Event('input', {bubbles: true}));
        });
        delete document.getElementById('voltira-panel').dataset.outcome;
        document.getElementById('Button1').click();""", entries)
    return wait_outcome(browser)


def violations(browser):
    return browser.run("return window.voltiraViolations")


def use_the_page(browser):
    """Everything the page does, each step followed by a look for violations."""
    steps = []
    browser.wait("the panel's program", lambda d: d.execute_script(
        "return !!document.getElementById('panel-ask') && !document.getElementById('panel-ask').disabled"))
    steps.append(("the window and the panel started", violations(browser)))
    expect("Calculate with the window's example", calculate(browser, COMPUTED.entries), "Computed")
    expect("the panel's plot drawn", browser.run("return !!document.querySelector('#panel-plot svg')"), True)
    expect("the netlist offered", browser.run(
        "return document.getElementById('panel-netlist').href.startsWith('blob:')"), True)
    steps.append(("Calculate: the sheet, the plot and the netlist", violations(browser)))
    expect("Calculate with an entry that is no number", calculate(browser, CONVERSION_ERROR_ENTRIES), "error")
    steps.append(("the error box shown and closed", violations(browser)))
    browser.run("document.getElementById('panel-mode-supply').click();"
                "delete document.getElementById('voltira-panel').dataset.outcome;"
                "document.getElementById('panel-ask').click()")
    browser.wait("the supply-first answer", lambda d: d.execute_script(
        "return !!document.getElementById('voltira-panel').dataset.outcome"))
    steps.append(("the supply-first design", violations(browser)))
    for what, found in steps:
        expect(f"violations reported after {what}", found, [])


def check_restart_stays(browser, site):
    """Close, then "Start Voltira again": the same page, on the same host."""
    address = site.url(ATTACKER[1:] + "index.html")
    expect("the page's address with a path that names a host", address,
           f"http://127.0.0.1:{site.port}//attacker.example/index.html")
    browser.open(address + "#E1=9")
    browser.wait_ready()
    use_the_page(browser)
    browser.run("document.getElementById('BitBtn1').click()")
    browser.wait("the page says Voltira has ended",
                 lambda d: d.execute_script("return !document.getElementById('voltira-ended').hidden"))
    browser.run("document.getElementById('voltira-restart').click()")
    browser.wait_for("the address after Start Voltira again", lambda: browser.run("return location.href"), address)
    browser.wait_ready()
    expect("violations after starting again", violations(browser), [])


def check_policy_refuses_inline_script(browser):
    """A script added to the page as text does not run, and the page reports it."""
    browser.run("window.voltiraInlineRan = false;"
                "const probe = document.createElement('script');"
                "probe.textContent = 'window.voltiraInlineRan = true;';"
                "document.head.appendChild(probe);")
    browser.wait("the refused script reported", lambda d: len(d.execute_script(
        "return window.voltiraViolations")) > 0)
    expect("a script added as text ran", browser.run("return window.voltiraInlineRan"), False)
    expect("the violation reported", [v.split(" ")[0] for v in violations(browser)], ["script-src-elem"])


def main(site_dir):
    with ServedSite(site_dir, alias=ATTACKER) as site, Browser() as browser:
        check_policy_text(site)
        browser.on_every_page(LISTEN)
        check_restart_stays(browser, site)
        check_policy_refuses_inline_script(browser)
        policy_messages = [e["message"] for e in browser.driver.get_log("browser")
                           if "Content Security Policy" in e["message"] or "Content-Security-Policy" in e["message"]]
        expect("the browser's messages on the policy, but for the refused script",
               [m for m in policy_messages if "script-src" not in m or "inline" not in m], [])


if __name__ == "__main__":
    run_test(main)
