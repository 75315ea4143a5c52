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
// it in window.voltiraCalculatedEarly (the entries' texts): the panel then
// shows the design for them.
//
// A new release that takes over the page (another service worker, after the
// page was opened under one) is announced in one line above the window, with
// a button that reloads the page.
//
// The page's address holds the question last asked, so that an answer can
// be bookmarked and sent: the window's entries,
//   index.html#E1=9&E2=20&E3=5&E4=10&E5=10&E6=40&E7=5&E8=10
// with the sheet's options beside them, and the panel's form's fields, each
// named as voltira-calc's option without "--" (a switch with an empty text),
//   index.html#supply=21.6:26.4&output=12&load=0:30&zener-current=5:60&rd=10&series=E24
// The question is the design from the supply when it names the supply.
// Each member is NAME=TEXT, TEXT percent-encoded as encodeURIComponent writes
// it ("5,6" -> "5%2C6"), but for ':', which stays; members are separated by "&".
// The entries an address names are filled in as the window takes input, and
// calculated, before anything can be typed (the panel, arriving later, shows
// the design for the entries as they were calculated and leaves them alone);
// the form's fields are filled in as the panel's program arrives and builds
// the form, and designed from. Members that are not NAME=TEXT, and names
// that are no field of the form, are ignored, and the panel says which.
(function () {
    'use strict';

    const kEntryNames = ['E1', 'E2', 'E3', 'E4', 'E5', 'E6', 'E7', 'E8'];
    // The question an address asks: the entries by name and the other
    // members by name (the panel's form takes those that are its options),
    // each null when the address names none, and the members ignored, as
    // written: those that are not NAME=TEXT, whose text is no percent-encoded
    // text, or whose name is neither an entry nor an option's. A later member
    // of the same name wins.
    //   "#E1=9&E2=5%2C6" -> {entries: {E1: "9", E2: "5,6"}, options: null, ignored: []}
    //   "#supply=20:25&rd=8" -> {entries: null, options: {supply: "20:25", rd: "8"}, ignored: []}
    //   "#E9=1&E3=%ZZ&x" -> {entries: null, options: null, ignored: ["E9=1", "E3=%ZZ", "x"]}
    //   "" -> {entries: null, options: null, ignored: []}
    function readAddress(hash) {
        const question = {entries: null, options: null, ignored: []};
        const body = hash.replace(/^#/, '');
        for (const member of body === '' ? [] : body.split('&')) {
            const equals = member.indexOf('=');
            const name = equals < 0 ? member : member.slice(0, equals);
            let text = null;
            try {
                if (equals >= 0) text = decodeURIComponent(member.slice(equals + 1));
            } catch (malformed) {
                // A broken percent-escape: not a text of the question.
            }
            if (text !== null && kEntryNames.includes(name)) {
                question.entries = Object.assign(question.entries || {}, {[name]: text});
            } else if (text !== null && /^[a-z][a-z0-9-]*$/.test(name)) {
                question.options = Object.assign(question.options || {}, {[name]: text});
            } else {
                question.ignored.push(member);
            }
        }
        return question;
    }
    window.voltiraReadAddress = readAddress;

    // Fills the entries an address names, as typing would, and calculates.
    //   voltiraAskAddress("#E1=12&E8=4") -> E1 "12", E8 "4", Calculate clicked
    window.voltiraAskAddress = (hash) => {
        const entries = readAddress(hash).entries;
        if (!entries) return;
        for (const [name, text] of Object.entries(entries)) {
            const input = document.getElementById(name);
            input.value = text;
            input.dispatchEvent(new Event('input', {bubbles: true}));
        }
        document.getElementById('Button1').click();
    };

    // The texts of a Calculate that came before the panel's script: the
    // panel shows their design when it arrives.
    document.addEventListener('voltira-click', (event) => {
        if (event.detail && event.detail.name === 'Button1') {
            window.voltiraCalculatedEarly = kEntryNames.map((name) => document.getElementById(name).value);
        }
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
        window.voltiraAskAddress(location.hash);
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
