"""A new release and the first visit, in headless Chromium: the first visit
asks the server for each file of the site once (the page's own requests and
the service worker's install together); the site then replaced by another
release (a changed byte in page.css, and so another hash in sw.js), a reload
says in one line that a new version is ready, and the reload it offers shows
the new release, from the new cache alone, the old cache gone.

    update_test.py SITE_DIR
"""

import json
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from browser import Browser, Failure, ServedSite, expect, run_test  # noqa: E402

CACHE_NAME = re.compile(r"const kCacheName = '(voltira-[^']*)';")
# A byte the second release changes, and how the page shows it.
RELEASE_MARK = '\n:root { --voltira-test-release: "B"; }\n'
READ_MARK = "return getComputedStyle(document.documentElement).getPropertyValue('--voltira-test-release').trim()"

CACHES = """
const done = arguments[arguments.length - 1];
caches.keys().then(done, (failure) => done('failed: ' + failure));
"""


def cache_name(site):
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as file:
        found = CACHE_NAME.search(file.read())
    if not found:
        raise Failure(f"no cache name in {site}/sw.js")
    return found.group(1)


def make_release_b(site_a, site_b):
    """Site A with one more rule in page.css and another release in sw.js's
    cache name (as the site's build would give it)."""
    shutil.copytree(site_a, site_b)
    with open(os.path.join(site_b, "page.css"), "a", encoding="utf-8") as file:
        file.write(RELEASE_MARK)
    path = os.path.join(site_b, "sw.js")
    with open(path, encoding="utf-8") as file:
        worker = file.read()
    old = cache_name(site_a)
    new = old[:-16] + "".join("0123456789abcdef"[(int(c, 16) + 1) % 16] for c in old[-16:])
    with open(path, "w", encoding="utf-8") as file:
        file.write(worker.replace(old, new))
    return new


def wait_controlled(browser, what):
    browser.wait(what, lambda d: d.execute_script(
        "return !!(navigator.serviceWorker && navigator.serviceWorker.controller)"))


def main(site_dir):
    with tempfile.TemporaryDirectory(prefix="voltira-releases-") as folder:
        site_a = os.path.join(folder, "a")
        site_b = os.path.join(folder, "b")
        shutil.copytree(site_dir, site_a)
        name_a = cache_name(site_a)
        name_b = make_release_b(site_a, site_b)
        with open(os.path.join(site_a, "files.json"), encoding="utf-8") as file:
            files = json.load(file)

        with ServedSite(site_a) as site, Browser() as browser:
            # The first visit: the page, the panel, and the worker's install.
            browser.open(site.url("index.html"))
            browser.wait_ready()
            wait_controlled(browser, "the first visit: the service worker controls the page")
            expect("the first visit: the caches", browser.driver.execute_async_script(CACHES), [name_a])
            counts = site.counts()
            expect("the first visit: requests for each file of the site (files.json and the files it lists)",
                   {path: counts.get(path, 0) for path in sorted(["/files.json"] + ["/" + f for f in files])},
                   {path: 1 for path in sorted(["/files.json"] + ["/" + f for f in files])})
            expect("the first visit: requests for files the site does not have",
                   sorted(set(counts) - {"/files.json"} - {"/" + f for f in files}), [])

            # A load under release A with the site still A: nothing new.
            browser.driver.refresh()
            browser.wait_ready()
            expect("a load under release A: the notice of a new version",
                   browser.run("return document.getElementById('voltira-update').hidden"), True)

            # Release B on the server: the next load says it is ready.
            site.serve(site_b)
            browser.driver.refresh()
            browser.wait_ready()
            expect("the load after release B is out: the page still A's", browser.run(READ_MARK), "")
            browser.wait("the line that says a new version is ready", lambda d: d.execute_script(
                "const notice = document.getElementById('voltira-update');"
                "return !notice.hidden && notice.getClientRects().length > 0"))
            expect("the notice", browser.run(
                "return document.getElementById('voltira-update').innerText.replace(/\\s+/g, ' ').trim()"),
                "A new version of Voltira is ready. Reload to use it")
            browser.wait_for("release B active: the caches (the old one deleted)",
                             lambda: browser.driver.execute_async_script(CACHES), [name_b])

            site.counts()
            browser.run("document.getElementById('voltira-update-reload').click()")
            browser.wait_for("the reload the notice offers: release B's page.css",
                             lambda: browser.run(READ_MARK), '"B"')
            browser.wait_ready()
            expect("release B: the notice", browser.run("return document.getElementById('voltira-update').hidden"),
                   True)
            expect("release B's load: requests beyond the browser's look at sw.js",
                   sorted(set(site.counts()) - {"/sw.js"}), [])


if __name__ == "__main__":
    run_test(main)
