#!/usr/bin/python3
"""Lighthouse's figures of the page (not a test): the built site served on
127.0.0.1 the way the README's "Serving the site" says (brotli or gzip for
the texts and the .wasm, no-cache with an ETag for every file, the
Content-Security-Policy's frame-ancestors as a header), and Lighthouse from
npm run against Debian's Chromium, headless, for a phone (Lighthouse's
default: a Moto G Power's screen, a 4x slower processor and a slow 4G
network, simulated) and for a desktop (its desktop preset). Prints the four
category scores and the performance metrics, each the median of RUNS runs,
and the scored audits that fell short of full marks in any run. Builds
nothing.

    npm ci --prefix bench/lighthouse            # once: Lighthouse itself
    bench/lighthouse.py SITE_DIR [RUNS] [--reports FOLDER]

e.g. bench/lighthouse.py build-web/web/site 5 --reports build-web/lighthouse
writes each run's report there as JSON and HTML.
"""

import argparse
import gzip
import hashlib
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

import brotli

HERE = os.path.dirname(os.path.abspath(__file__))
LIGHTHOUSE = os.path.join(HERE, "lighthouse", "node_modules", "lighthouse", "cli", "index.js")
CHROMIUM = "/usr/bin/chromium"

CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]
# The performance metrics Lighthouse scores, with their units.
METRICS = [
    ("first-contentful-paint", "First Contentful Paint", "ms"),
    ("largest-contentful-paint", "Largest Contentful Paint", "ms"),
    ("total-blocking-time", "Total Blocking Time", "ms"),
    ("cumulative-layout-shift", "Cumulative Layout Shift", ""),
    ("speed-index", "Speed Index", "ms"),
]
FORM_FACTORS = ["mobile", "desktop"]

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
    ".png": "image/png",
}
# What the README's serving advice compresses; WOFF2 and PNG go as they are.
COMPRESSED = {".html", ".js", ".css", ".json", ".webmanifest", ".wasm"}


class SiteFiles:
    """Every file of the site read once, with its brotli (quality 11) and
    gzip (level 9) forms and an ETag of its bytes."""

    def __init__(self, directory):
        self.files = {}
        for root, _, names in os.walk(directory):
            for name in names:
                path = os.path.join(root, name)
                with open(path, "rb") as file:
                    data = file.read()
                extension = os.path.splitext(name)[1]
                forms = {"identity": data}
                if extension in COMPRESSED:
                    forms["br"] = brotli.compress(data, quality=11)
                    forms["gzip"] = gzip.compress(data, 9, mtime=0)
                self.files["/" + os.path.relpath(path, directory)] = {
                    "type": TYPES.get(extension, "application/octet-stream"),
                    "etag": '"' + hashlib.sha256(data).hexdigest()[:20] + '"',
                    "forms": forms,
                }


def make_server(site):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def answer(self, body):
            path = self.path.split("?")[0].split("#")[0]
            if path.endswith("/"):
                path += "index.html"
            found = site.files.get(path)
            if found is None:
                self.send_error(404)
                return
            self.send_response(304 if self.headers.get("If-None-Match") == found["etag"] else 200)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("ETag", found["etag"])
            self.send_header("Content-Security-Policy", "frame-ancestors 'none'")
            self.send_header("X-Content-Type-Options", "nosniff")
            self.send_header("Vary", "Accept-Encoding")
            if self.headers.get("If-None-Match") == found["etag"]:
                self.end_headers()
                return
            accepted = [part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")]
            encoding = next((e for e in ("br", "gzip") if e in accepted and e in found["forms"]), "identity")
            data = found["forms"][encoding]
            self.send_header("Content-Type", found["type"])
            if encoding != "identity":
                self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if body:
                self.wfile.write(data)

        def do_GET(self):
            self.answer(True)

        def do_HEAD(self):
            self.answer(False)

        def log_message(self, *args):
            pass

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            if not isinstance(sys.exc_info()[1], ConnectionError):
                super().handle_error(request, client_address)

    return Server(("127.0.0.1", 0), Handler)


def run_lighthouse(url, form_factor, profile):
    """One Lighthouse run in a Chromium of its own (profile: an empty
    folder): the report as JSON (parsed) and as HTML."""
    flags = f"--headless=new --no-sandbox --user-data-dir={profile} --disable-dev-shm-usage"
    with tempfile.TemporaryDirectory(prefix="voltira-lighthouse-") as out:
        path = os.path.join(out, "report")
        command = ["node", LIGHTHOUSE, url, "--output=json", "--output=html", f"--output-path={path}",
                   f"--chrome-path={CHROMIUM}", f"--chrome-flags={flags}", "--quiet",
                   "--only-categories=" + ",".join(CATEGORIES)]
        if form_factor == "desktop":
            command.append("--preset=desktop")
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        with open(path + ".report.json", encoding="utf-8") as file:
            report = json.load(file)
        with open(path + ".report.html", encoding="utf-8") as file:
            html = file.read()
    return report, html


def shortfalls(report):
    """The audits that cost a category points: (category, audit, title,
    score) for each scored audit below 1."""
    found = []
    for category in CATEGORIES:
        for ref in report["categories"][category]["auditRefs"]:
            audit = report["audits"][ref["id"]]
            if ref["weight"] > 0 and audit["score"] is not None and audit["score"] < 1:
                found.append((category, ref["id"], audit["title"], audit["score"]))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("runs", nargs="?", type=int, default=3)
    parser.add_argument("--reports", help="a folder for each run's report (JSON and HTML)")
    arguments = parser.parse_args()
    if not os.path.exists(LIGHTHOUSE):
        sys.exit(f"no Lighthouse at {LIGHTHOUSE}: npm ci --prefix {os.path.relpath(os.path.join(HERE, 'lighthouse'))}")
    if arguments.reports:
        os.makedirs(arguments.reports, exist_ok=True)

    server = make_server(SiteFiles(arguments.site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    version = subprocess.run(["node", LIGHTHOUSE, "--version"], capture_output=True, text=True).stdout.strip()
    chromium = subprocess.run([CHROMIUM, "--version"], capture_output=True, text=True).stdout.strip()
    print(f"Lighthouse {version}, {chromium}, {url}, median of {arguments.runs} runs")
    try:
        for form_factor in FORM_FACTORS:
            scores = {category: [] for category in CATEGORIES}
            metrics = {audit: [] for audit, _, _ in METRICS}
            costs = {}
            for run in range(arguments.runs):
                profile = tempfile.mkdtemp(prefix="voltira-lighthouse-profile-")
                try:
                    report, html = run_lighthouse(url, form_factor, profile)
                finally:
                    shutil.rmtree(profile, ignore_errors=True)
                if report.get("runtimeError"):
                    sys.exit(f"{form_factor}, run {run + 1}: {report['runtimeError']}")
                for category in CATEGORIES:
                    scores[category].append(round(report["categories"][category]["score"] * 100))
                for audit, _, _ in METRICS:
                    metrics[audit].append(report["audits"][audit]["numericValue"])
                for category, audit, title, score in shortfalls(report):
                    costs.setdefault((category, audit, title), []).append(score)
                if arguments.reports:
                    name = os.path.join(arguments.reports, f"{form_factor}-{run + 1}")
                    with open(name + ".json", "w", encoding="utf-8") as file:
                        json.dump(report, file)
                    with open(name + ".html", "w", encoding="utf-8") as file:
                        file.write(html)
            print()
            print(f"{form_factor}:")
            print("| Category | Score (median) | Runs |")
            print("|---|---:|---|")
            for category in CATEGORIES:
                print(f"| {category} | {statistics.median(scores[category]):.0f} |"
                      f" {', '.join(map(str, scores[category]))} |")
            print()
            print("| Metric | Median | Runs |")
            print("|---|---:|---|")
            for audit, title, unit in METRICS:
                values = metrics[audit]
                shown = (lambda v: f"{v:.0f} {unit}") if unit else (lambda v: f"{v:.3f}")
                print(f"| {title} | {shown(statistics.median(values))} | {', '.join(shown(v) for v in values)} |")
            if costs:
                print()
                print("Audits below 1 (category, audit, scores in the runs where they fell short):")
                for (category, audit, title), values in sorted(costs.items()):
                    print(f"  {category}: {audit} ({title}): {', '.join(f'{v:.2f}' for v in values)}")
    finally:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
