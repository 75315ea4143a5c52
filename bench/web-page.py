#!/usr/bin/python3
"""Figures of the page in headless Chromium (not a test):

1. the bytes a server with gzip (level 9) sends for each file of the site,
   and in total, against the target of 300 KB with the fonts;
2. the time from navigation to the window taking input (the page's
   voltira-ready), against a static HTML page with the same 33 elements,
   style sheet and faces taking input (its load event once its faces are
   loaded), medians of RUNS fresh loads each;
3. one Calculate in the page: from Button1's click to the page's
   voltira-click notice, median of 200.

    bench/web-page.py SITE_DIR [RUNS]
"""

import gzip
import os
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "web"))

from browser import Browser, Site  # noqa: E402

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
    sizes = []
    for root, _, files in os.walk(site_dir):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                data = f.read()
            # WOFF2 is compressed already: a server sends it as it is.
            sent = len(data) if name.endswith(".woff2") else len(gzip.compress(data, 9))
            sizes.append((os.path.relpath(path, site_dir), len(data), sent))
    return sorted(sizes)


def main(site_dir, runs):
    sizes = transfer_sizes(site_dir)
    print("| File | Bytes | Sent (gzip -9; WOFF2 as is) |")
    print("|---|---:|---:|")
    for name, raw, sent in sizes:
        print(f"| {name} | {raw:,} | {sent:,} |")
    total = sum(sent for _, _, sent in sizes)
    print(f"| total | {sum(raw for _, raw, _ in sizes):,} | {total:,} ({total / 1024:.0f} KiB) |")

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
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15)
