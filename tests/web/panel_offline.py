"""The page without a network, and the page as an installable app, in
headless Chromium: once the service worker is active it holds every file of
the site, and a reload with the network switched off (and the server gone)
still loads and calculates; the manifest makes the page installable, with the
program icon at 192 and 512 pixels.

    panel_offline.py SITE_FOLDER VOLTIRA_CALC
"""

import json
import os
import unittest

import panel_browser as pb


def wait_for_service_worker(driver):
    """Waits until the service worker has filled its cache and controls the page."""
    pb.wait_for(driver, "return !!(navigator.serviceWorker && navigator.serviceWorker.controller);",
                "the service worker to control the page")


class PanelOfflineTest(unittest.TestCase):

    def setUp(self):
        self.server = pb.Server(pb.SITE)
        self.driver = pb.start_chromium()

    def tearDown(self):
        pb.quit_chromium(self.driver)
        self.server.stop()

    def test_reload_offline_still_calculates(self):
        entries = ["12", "30", "10", "15", "5", "50", "3", "8"]
        address = "#" + "&".join(f"E{i + 1}={text}" for i, text in enumerate(entries))
        pb.open_page(self.driver, self.server, address)
        wait_for_service_worker(self.driver)

        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.server.stop()
        self.driver.refresh()
        pb.wait_until_ready(self.driver)

        self.assertEqual(pb.panel_outcome(self.driver), "Computed")
        stdout, _ = pb.run_calc(["--sheet", "--"] + entries)
        self.assertEqual(pb.text_of(self.driver, "panel-sheet"), stdout)
        # And again with other entries, after the offline load.
        other = ["9", "20", "5", "10", "10", "40", "5", "10"]
        self.assertEqual(pb.calculate(self.driver, other), "Computed")
        stdout, _ = pb.run_calc(["--sheet", "--"] + other)
        self.assertEqual(pb.text_of(self.driver, "panel-sheet"), stdout)

    def test_cache_holds_every_file_of_the_site(self):
        pb.open_page(self.driver, self.server)
        wait_for_service_worker(self.driver)
        with open(os.path.join(pb.SITE, "files.json"), encoding="utf-8") as file:
            files = json.load(file)
        self.assertIn("index.html", files)
        for name in ("panel.js", "panel.css", "sw.js", "manifest.webmanifest", "voltira-192.png", "voltira-512.png"):
            self.assertIn(name, files)
        cached = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            (async () => {
                const names = [];
                for (const cacheName of await caches.keys()) {
                    const cache = await caches.open(cacheName);
                    for (const request of await cache.keys()) names.push(new URL(request.url).pathname);
                }
                return names;
            })().then(done, (failure) => done('failed: ' + failure));
        """)
        self.assertIsInstance(cached, list, cached)
        missing = sorted(set("/" + name for name in files) - set(cached))
        self.assertEqual(missing, [], f"files of the site not in the cache; cached: {sorted(cached)}")

    def test_installable_with_the_program_icon(self):
        pb.open_page(self.driver, self.server)
        wait_for_service_worker(self.driver)
        errors = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors.get("installabilityErrors"), [], errors)

        with open(os.path.join(pb.SITE, "manifest.webmanifest"), encoding="utf-8") as file:
            manifest = json.load(file)
        self.assertEqual(manifest["name"], "Voltira")
        self.assertEqual(manifest["display"], "standalone")
        for icon in manifest["icons"]:
            with self.subTest(icon["src"]):
                size = int(icon["sizes"].split("x")[0])
                # The picture as the browser decodes it: its size, and the
                # program icon's few colours, enlarged pixel for pixel (every
                # 32 x 32 cell of the drawing one colour).
                picture = self.driver.execute_async_script("""
                    const [src, size, done] = arguments;
                    const image = new Image();
                    image.onload = () => {
                        const canvas = document.createElement('canvas');
                        canvas.width = image.naturalWidth;
                        canvas.height = image.naturalHeight;
                        const context = canvas.getContext('2d');
                        context.drawImage(image, 0, 0);
                        const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
                        const colours = new Set();
                        let cellsUneven = 0;
                        const cell = canvas.width / 32;
                        for (let y = 0; y < canvas.height; ++y) {
                            for (let x = 0; x < canvas.width; ++x) {
                                const at = (y * canvas.width + x) * 4;
                                const colour = data.slice(at, at + 4).join(',');
                                colours.add(colour);
                                const corner = (Math.floor(y / cell) * cell * canvas.width + Math.floor(x / cell) * cell) * 4;
                                if (data.slice(corner, corner + 4).join(',') !== colour) ++cellsUneven;
                            }
                        }
                        done({width: image.naturalWidth, height: image.naturalHeight,
                              colours: colours.size, cellsUneven: cellsUneven});
                    };
                    image.onerror = () => done({error: 'not a picture: ' + src});
                    image.src = src;
                """, icon["src"], size)
                self.assertEqual((picture.get("width"), picture.get("height")), (size, size), picture)
                self.assertGreater(picture["colours"], 1, "the icon is blank")
                self.assertLessEqual(picture["colours"], 16, picture)
                self.assertEqual(picture["cellsUneven"], 0, picture)


if __name__ == "__main__":
    pb.run_tests()
