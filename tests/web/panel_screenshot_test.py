"""The design panel's screenshots on a laptop's screen and a phone's: the
design from the supply of a catalogue part asked through the panel's form,
the answer scrolled into view as the panel brings it there, saved as
panel-1366x768.png and panel-390x844.png in OUT_DIR (docs/ holds the ones the
README shows). Each is checked for what a reader must find on it: the
verdict line on the screen and no sideways scroll of the page.

    panel_screenshot_test.py SITE_DIR OUT_DIR
"""

import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from browser import Browser, Site, expect, run_test  # noqa: E402

# (file, CSS width, CSS height, a phone's viewport)
SCREENS = [
    ("panel-1366x768.png", 1366, 768, False),
    ("panel-390x844.png", 390, 844, True),
]

ASK = """
document.getElementById('panel-mode-supply').click();
const set = (name, text) => { document.getElementById('opt-' + name).value = text; };
for (const input of document.querySelectorAll('#panel-form [data-option]')) {
    if (input.type === 'checkbox') input.checked = false; else input.value = '';
}
set('supply', '12'); set('supply-deviation', '5'); set('load', '0:15'); set('diode', '1N4733A');
document.getElementById('opt-diode').dispatchEvent(new Event('input', {bubbles: true}));
window.scrollTo(0, 0);
delete document.getElementById('voltira-panel').dataset.outcome;
document.getElementById('panel-ask').click();
"""

SHOWN = """
const status = document.getElementById('panel-status').getBoundingClientRect();
const page = document.documentElement;
return {statusTop: Math.round(status.top), sideways: page.scrollWidth - page.clientWidth,
        verdict: document.getElementById('panel-status').textContent.split(':')[0]};
"""


def main(site_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with Site(site_dir) as site, Browser() as browser:
        for name, width, height, mobile in SCREENS:
            browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
            browser.open("about:blank")
            browser.open(site.url("index.html"))
            browser.wait_ready()
            browser.wait("the panel's form", lambda d: d.execute_script(
                "return !!document.getElementById('panel-ask') && !document.getElementById('panel-ask').disabled"))
            browser.run(ASK)
            browser.wait("the panel's answer", lambda d: d.execute_script(
                "return !!document.getElementById('voltira-panel').dataset.outcome"))
            shown = browser.run(SHOWN)
            expect(f"{name}: the verdict", shown["verdict"], "Works")
            expect(f"{name}: the status line on the screen", 0 <= shown["statusTop"] < height * 3 // 4, True)
            expect(f"{name}: sideways scroll", shown["sideways"], 0)
            png = browser.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
            with open(os.path.join(out_dir, name), "wb") as file:
                file.write(base64.b64decode(png["data"]))
        browser.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


if __name__ == "__main__":
    run_test(main, 2)
