#!/usr/bin/python3
"""Figures of the page in headless Chromium (not a test):

1. the bytes of each file of the site as it is, as gzip (level 9) and as
   brotli (quality 11) send it, and in total, against the target of at most
   300 KB (300,000 bytes) with brotli, the fonts included: the forms the
   server of bench/lighthouse.py sends (WOFF2 and PNG as they are, as the
   README's advice on serving the site says);
2. the time from navigation to the window taking input (the page's
   voltira-ready), against a static HTML page with the same 33 elements,
   style sheet and faces taking input (its load event once its faces are
   loaded), medians of RUNS fresh loads each;
3. one Calculate in the page: from Button1's click to the page's
   voltira-click notice, median of 200.

    bench/web-page.py SITE_DIR [RUNS]
    bench/web-page.py SITE_DIR --bytes      # the bytes alone (no browser)
"""

import os
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# bench/lighthouse.py is imported from here: no byte-code cache beside it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "web"))

from browser import Browser, Site  # noqa: E402
from lighthouse import SiteFiles  # noqa: E402

TARGET_BYTES = 300_000  # brotli, the whole site

STATIC_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Voltira</title>
<link rel="preload" href="fonts/LiberationSerif-Bold.woff2" as="font" type="font/woff2" crossorigin>
<link rel="preload" href="fonts/LiberationSerif-Regular.woff2" as="font" type="font/woff2" crossorigin>
<link rel="preload" href="fonts/LiberationSans-Bold.woff2" as="font" type="font/woff2" crossorigin>
<link rel="stylesheet" href="page.css"></head>
<body><main>{window}</main>
<script>
addEventListener('load', () => document.fonts.ready.then(() => {{
  document.getElementById('E1').focus();
  window.staticReady = performance.now();
}}));
</script></body></html>
"""


def transfer_sizes(site_dir):
    """(file, bytes, gzip -9 bytes, brotli 11 bytes) for each file of the
    site, by name; a file sent as it is counts its own bytes in both."""
    sizes = []
    for path, found in SiteFiles(site_dir).files.items():
        forms = found["forms"]
        raw = len(forms["identity"])
        sizes.append((path.lstrip("/"), raw, len(forms.get("gzip", forms["identity"])),
                      len(forms.get("br", forms["identity"]))))
    return sorted(sizes)


def print_sizes(site_dir):
    sizes = transfer_sizes(site_dir)
    print("| File | Bytes | gzip -9 | brotli 11 |")
    print("|---|---:|---:|---:|")
    for name, raw, gzipped, brotli in sizes:
        print(f"| {name} | {raw:,} | {gzipped:,} | {brotli:,} |")
    totals = [sum(row[column] for row in sizes) for column in (1, 2, 3)]
    print("| total | " + " | ".join(f"{total:,} ({total / 1024:.0f} KiB)" for total in totals) + " |")
    print(f"brotli against gzip: {totals[2] / totals[1]:.3f}; target at most {TARGET_BYTES:,} bytes with brotli: "
          + ("met" if totals[2] <= TARGET_BYTES else "NOT met"))


def main(site_dir, runs):
    print_sizes(site_dir)

    page_times = []
    static_times = []
    calculate_times = []
    with Site(site_dir) as site, Browser() as browser:
        browser.open(site.url("index.html"))
        browser.wait_ready()
        window_html = browser.run("const w = document.getElementById('voltira-window').cloneNode(true);"
                                  "w.hidden = false; return w.outerHTML")
        with tempfile.NamedTemporaryFile("w", dir=site_dir, suffix=".html", delete=False) as static:
            static.write(STATIC_PAGE.format(window=window_html))
        static_name = os.path.basename(static.name)
        try:
            for _ in range(runs):
                browser.driver.execute_cdp_cmd("Network.clearBrowserCache", {})
                browser.open(site.url("index.html"))
                browser.wait_ready()
                page_times.append(browser.run(
                    "return new Promise(r => { const t = performance.now();"
                    " r(window.voltiraReadyAt || t); })"))
                browser.driver.execute_cdp_cmd("Network.clearBrowserCache", {})
                browser.open(site.url(static_name))
                browser.wait("static page ready", lambda d: d.execute_script("return window.staticReady"))
                static_times.append(browser.run("return window.staticReady"))
        finally:
            os.unlink(static.name)
        browser.open(site.url("index.html"))
        browser.wait_ready()
        for _ in range(200):
            calculate_times.append(browser.run(
                "return new Promise(resolve => {"
                " const start = performance.now();"
                " document.addEventListener('voltira-click', () => resolve(performance.now() - start), {once: true});"
                " document.getElementById('Button1').click(); });"))
    page = statistics.median(page_times)
    plain = statistics.median(static_times)
    print()
    print(f"navigation to input, page: {page:.1f} ms; static page with the same elements and faces: {plain:.1f} ms;"
          f" ratio {page / plain:.2f} (median of {runs})")
    print(f"one Calculate in the page: {statistics.median(calculate_times):.2f} ms (median of 200;"
          f" min {min(calculate_times):.2f} ms)")


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[2] == "--bytes":
        print_sizes(sys.argv[1])
    else:
        main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15)
