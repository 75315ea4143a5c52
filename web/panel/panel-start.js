// Brings the panel in once the window takes input (the page's
// voltira-ready), so that nothing of it competes with the window's start:
// the panel's style, then its script (so that the panel shows styled), the
// web app manifest; and, once the panel's program has arrived (panel.js's
// voltira-panel-ready), the service worker, which keeps every file of the
// site when it installs (from the browser's HTTP cache: the page has fetched
// them by then). A site whose panel does not load is not kept for offline
// use. Written into index.html by the site's build.
//
// A Calculate that comes before the panel's script has arrived is kept for
// it in window.voltiraCalculatedEarly: the panel then shows the design for
// the entries as they stand.
//
// A new release that takes over the page (another service worker, after the
// page was opened under one) is announced in one line above the window, with
// a button that reloads the page.
(function () {
    'use strict';

    document.addEventListener('voltira-click', (event) => {
        if (event.detail && event.detail.name === 'Button1') window.voltiraCalculatedEarly = true;
    });

    // The worker the page was loaded under (none on a first visit): another
    // one taking over is a new release. The browser looks for it as the page
    // loads, so it is listened for from the start.
    const loadedUnder = 'serviceWorker' in navigator ? navigator.serviceWorker.controller : null;
    function announceRelease() {
        if (loadedUnder === null || navigator.serviceWorker.controller === loadedUnder) return;
        document.getElementById('voltira-update').hidden = false;
    }
    if (loadedUnder !== null) {
        navigator.serviceWorker.addEventListener('controllerchange', announceRelease);
        document.getElementById('voltira-update-reload').addEventListener('click', () => location.reload());
    }

    // Registers the worker; under one already, asks the server for sw.js
    // at once (a new release's differs), as the browser would only some
    // time after the load.
    function registerWorker() {
        if (!('serviceWorker' in navigator)) return;
        navigator.serviceWorker.register('sw.js').then((registration) => {
            if (loadedUnder !== null) return registration.update();
        }).catch(() => {});
    }

    // The window's entries E1 .. E8 take numbers: a phone shows its keyboard
    // of digits and the decimal mark for them (the entries' looks unchanged).
    function numericKeyboards() {
        for (const name of ['E1', 'E2', 'E3', 'E4', 'E5', 'E6', 'E7', 'E8']) {
            const entry = document.getElementById(name);
            if (entry) entry.inputMode = 'decimal';
        }
    }

    function bringIn() {
        numericKeyboards();
        const head = document.head;
        const manifest = head.appendChild(document.createElement('link'));
        manifest.rel = 'manifest';
        manifest.href = 'manifest.webmanifest';
        const style = head.appendChild(document.createElement('link'));
        style.rel = 'stylesheet';
        style.href = 'panel.css';
        const script = () => {
            const panel = document.createElement('script');
            panel.src = 'panel.js';
            panel.addEventListener('error', () => {
                document.getElementById('voltira-panel').textContent =
                    'The design panel did not load (panel.js): reload the page. The window above still calculates.';
            });
            head.appendChild(panel);
        };
        style.addEventListener('load', script, {once: true});
        style.addEventListener('error', script, {once: true});
        document.addEventListener('voltira-panel-ready', registerWorker, {once: true});
    }

    if (window.voltiraReady) bringIn();
    else document.addEventListener('voltira-ready', bringIn, {once: true});
})();
