"""The page's screenshot at the window's size, beside the Qt window's: the
page's window is drawn (the form's colour, the schematic's white ground,
the banner's yellow) at 683 x 427, saved as web-page.png in OUT_DIR; when
the Qt window's screenshot (tests/ui's window.png) is given, both are saved
side by side as web-and-qt.png and must be the same size. The controls'
bounds themselves are compared with the design by window_test.py.

    screenshot_test.py SITE_DIR OUT_DIR [QT_WINDOW_PNG]
"""

import io
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

from browser import Browser, Site, expect, run_test  # noqa: E402

# (what, x, y, RGB) in the window's client area.
PIXELS = [
    ("the form's lime", 4, 300, (0, 255, 0)),
    ("the schematic's white ground", 430, 220, (255, 255, 255)),
    ("the banner's yellow", 130, 12, (255, 255, 0)),
    ("the banner's black border", 120, 20, (0, 0, 0)),
    ("E1's tooltip-yellow face", 400, 60, (255, 255, 225)),
]


def main(site_dir, out_dir, qt_png=None):
    os.makedirs(out_dir, exist_ok=True)
    with Site(site_dir) as site, Browser(size=(720, 700)) as browser:
        browser.open(site.url("index.html"))
        browser.wait_ready()
        # The focus mark of the first entry is part of the window as it opens.
        png = browser.driver.find_element("id", "voltira-window").screenshot_as_png
    page = Image.open(io.BytesIO(png)).convert("RGB")
    page.save(os.path.join(out_dir, "web-page.png"))
    expect("the page's window size", page.size, (683, 427))
    for what, x, y, rgb in PIXELS:
        expect(f"{what} at ({x}, {y})", page.getpixel((x, y)), rgb)
    if qt_png and os.path.exists(qt_png):
        qt = Image.open(qt_png).convert("RGB")
        expect("the Qt window's size beside the page's", qt.size, page.size)
        both = Image.new("RGB", (page.width * 2 + 8, page.height), (128, 128, 128))
        both.paste(page, (0, 0))
        both.paste(qt, (page.width + 8, 0))
        both.save(os.path.join(out_dir, "web-and-qt.png"))


if __name__ == "__main__":
    run_test(main, 3)
