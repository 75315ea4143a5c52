// Brings the panel in once the window takes input (the page's
// voltira-ready), so that nothing of it competes with the window's start:
// the panel's style, then its script (so that the panel shows styled), the
// web app manifest, and the service worker, which fetches every file of the
// site when it installs. Written into index.html by the site's build.
//
// A Calculate that comes before the panel's script has arrived is kept for
// it in window.voltiraCalculatedEarly: the panel then shows the design for
// the entries as they stand.
(function () {
    'use strict';

    document.addEventListener('voltira-click', (event) => {
        if (event.detail && event.detail.name === 'Button1') window.voltiraCalculatedEarly = true;
    });

    function bringIn() {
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
            head.appendChild(panel);
        };
        style.addEventListener('load', script, {once: true});
        style.addEventListener('error', script, {once: true});
        if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
    }

    if (window.voltiraReady) bringIn();
    else document.addEventListener('voltira-ready', bringIn, {once: true});
})();
