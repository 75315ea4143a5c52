// The design panel beneath the window: after each Calculate, the design sheet,
// the plot and the ngspice netlist of the window's entries, and the
// supply-first design with its own small form. The texts come from the
// program's own code (PanelBindings.cpp), so they are those of voltira-calc.
//
// The entries live in the page's address, so that a design can be bookmarked
// and sent:
//   index.html#E1=9&E2=20&E3=5&E4=10&E5=10&E6=40&E7=5&E8=10
// Each field is NAME=TEXT, NAME one of E1 .. E8 and TEXT the entry's text,
// percent-encoded as encodeURIComponent writes it ("5,6" -> "5%2C6", a space
// -> "%20"); fields are separated by "&". Opening such an address fills the
// entries it names (the others keep their text) and calculates; every
// Calculate writes all eight entries back into the address (replacing the
// history entry, so Back still leaves the page). Fields with other names, and
// fields that are not NAME=TEXT, are ignored.
//
// The page tells the panel when the window takes input ("voltira-ready") and
// when a button's command has finished ("voltira-click"); the panel tells the
// page when its program has arrived ("voltira-panel-ready").
// This script and the panel's style come once the window takes input (panel-start.js). The
// panel's calculations are a program of its own (VoltiraPanel.js), loaded
// after that and separate from the window's, so that nothing the panel does
// can reach into the window while it waits in its error box.
(function () {
    'use strict';

    const kEntryNames = ['E1', 'E2', 'E3', 'E4', 'E5', 'E6', 'E7', 'E8'];
    const kNetlistFileName = 'voltira.cir';

    // The entries that an address names, by name; null when it names none.
    //   "#E1=9&E8=10" -> {E1: "9", E8: "10"};   "#E2=5%2C6" -> {E2: "5,6"};   "" -> null
    function entriesFromAddress(hash) {
        const entries = {};
        let found = false;
        for (const field of hash.replace(/^#/, '').split('&')) {
            const equals = field.indexOf('=');
            if (equals < 0) continue;
            const name = field.slice(0, equals);
            if (!kEntryNames.includes(name)) continue;
            try {
                entries[name] = decodeURIComponent(field.slice(equals + 1));
                found = true;
            } catch (malformed) {
                // A broken percent-escape: the field is not an entry's text.
            }
        }
        return found ? entries : null;
    }

    // The address part for the entries' texts, in the order E1 .. E8.
    //   ["9", "20", ...] -> "#E1=9&E2=20&..."
    function addressFromEntries(texts) {
        return '#' + texts.map((text, i) => kEntryNames[i] + '=' + encodeURIComponent(text)).join('&');
    }

    // The panel's own program (VoltiraPanel.js and its .wasm), loaded once the
    // window takes input, so that the window's start does not wait for it.
    let panelProgram = null;
    let panelProgramReady = null;

    // Its .wasm is fetched once, by the page's voltiraCompile (index.html),
    // which says what went wrong when it does not arrive.
    function loadPanelProgram() {
        return new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = 'VoltiraPanel.js';
            script.onload = () => {
                const instantiateWasm = (imports, receive) => {
                    window.voltiraCompile('VoltiraPanel.wasm')
                        .then((module) => WebAssembly.instantiate(module, imports)
                            .then((instance) => receive(instance, module)))
                        .catch(reject);
                    return {};
                };
                VoltiraPanel({instantiateWasm}).then(resolve, reject);
            };
            script.onerror = () => reject(new Error('VoltiraPanel.js did not load.'));
            document.head.appendChild(script);
        });
    }

    function program() {
        return panelProgram;
    }

    function element(tag, attributes, text) {
        const node = document.createElement(tag);
        for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
        if (text !== undefined) node.textContent = text;
        return node;
    }

    // The supply-first form's fields: id, caption, the value it starts with.
    const kSupplyFields = [
        ['supply-min', 'Lowest supply, V', '21.6'],
        ['supply-max', 'Highest supply, V', '26.4'],
        ['supply-output', 'Output voltage Un, V', '12'],
        ['supply-load-min', 'Smallest load current, mA', '0'],
        ['supply-load-max', 'Largest load current, mA', '30'],
        ['supply-zener-min', 'Minimum current through VD1, mA', '5'],
        ['supply-zener-max', 'Maximum current through VD1, mA', '60'],
        ['supply-rd', 'Dynamic resistance Rd, ohm', '10'],
    ];

    let panel = null;
    let netlistUrl = null;

    function buildPanel() {
        panel = document.getElementById('voltira-panel');
        if (!panel) {
            panel = element('section', {id: 'voltira-panel'});
            document.body.appendChild(panel);
        }
        panel.replaceChildren();

        // Only the status line is announced after a Calculate; the sheet
        // beneath it is read when the reader goes there.
        const design = element('div', {id: 'panel-design'});
        design.append(
            element('p', {id: 'panel-status', role: 'status'},
                    'Calculate to see the design sheet, the plot and the netlist.'),
            element('pre', {id: 'panel-sheet', hidden: ''}),
            element('div', {id: 'panel-plot', hidden: ''}),
            element('a', {id: 'panel-netlist', download: kNetlistFileName, hidden: ''}, 'Download the ngspice netlist'));

        const form = element('form', {id: 'panel-supply'});
        form.append(element('h2', {}, 'Design from the supply you have'));
        for (const [id, caption, value] of kSupplyFields) {
            const label = element('label', {for: id}, caption);
            const input = element('input', {id: id, type: 'text', inputmode: 'decimal', value: value});
            form.append(element('div', {class: 'panel-field'}));
            form.lastChild.append(label, input);
        }
        const series = element('select', {id: 'supply-series'});
        for (const name of ['E12', 'E24', 'E96']) series.append(element('option', {value: name}, name));
        series.value = 'E24';
        form.append(element('div', {class: 'panel-field'}));
        form.lastChild.append(element('label', {for: 'supply-series'}, 'Resistor series'), series);
        form.append(element('button', {id: 'supply-design', type: 'submit', disabled: ''}, 'Design'),
                    element('pre', {id: 'panel-supply-result', 'aria-live': 'polite'}));
        form.addEventListener('submit', (event) => {
            event.preventDefault();
            designFromSupply();
        });

        panel.append(design, form);
    }

    function show(id, visible) {
        document.getElementById(id).hidden = !visible;
    }

    function showPlot(svgText) {
        const plot = document.getElementById('panel-plot');
        const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml');
        if (parsed.getElementsByTagName('parsererror').length > 0) {
            plot.replaceChildren();
            return false;
        }
        plot.replaceChildren(document.importNode(parsed.documentElement, true));
        return true;
    }

    function showNetlist(netlist) {
        const link = document.getElementById('panel-netlist');
        if (netlistUrl) URL.revokeObjectURL(netlistUrl);
        netlistUrl = netlist ? URL.createObjectURL(new Blob([netlist], {type: 'text/plain'})) : null;
        if (netlistUrl) link.href = netlistUrl;
        else link.removeAttribute('href');
    }

    function entryTexts() {
        return kEntryNames.map((name) => document.getElementById(name).value);
    }

    // After Calculate: the panel for the entries as they stand, and the address.
    async function updateDesign() {
        const texts = entryTexts();
        history.replaceState(history.state, '', addressFromEntries(texts));
        const answer = JSON.parse(await program().panelDesignJson(texts.join('\n')));
        const status = document.getElementById('panel-status');
        const computed = answer.outcome === 'Computed';
        if (answer.outcome === 'error') {
            status.textContent = 'No design: ' + answer.error;
        } else if (computed) {
            status.textContent = 'The design for these entries:';
        } else {
            status.textContent = 'The design is not computed:';
        }
        document.getElementById('panel-sheet').textContent = answer.sheet;
        show('panel-sheet', answer.sheet !== '');
        show('panel-plot', computed && showPlot(answer.svg));
        showNetlist(computed ? answer.netlist : '');
        show('panel-netlist', computed);
        panel.dataset.outcome = answer.outcome;
    }

    // A number of the supply form, with '.' or ',' as decimal mark, as
    // voltira-calc's options read them; null when the text is not one.
    //   "21.6" -> 21.6;   "21,6" -> 21.6;   "1e3" -> 1000;   "", "0x10", "1.2.3" -> null
    function formNumber(text) {
        const plain = text.replace(',', '.');
        if (!/^-?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(plain)) return null;
        const value = Number(plain);
        return Number.isFinite(value) ? value : null;
    }

    async function designFromSupply() {
        const result = document.getElementById('panel-supply-result');
        const values = {};
        for (const [id, caption] of kSupplyFields) {
            const text = document.getElementById(id).value;
            const value = formNumber(text);
            if (value === null) {
                result.textContent = caption + ': \'' + text + '\' is not a number';
                return;
            }
            values[id] = value;
        }
        const answer = JSON.parse(await program().panelSupplyFirstJson(
            values['supply-min'], values['supply-max'], values['supply-output'], values['supply-load-min'],
            values['supply-load-max'], values['supply-zener-min'], values['supply-zener-max'], values['supply-rd'],
            document.getElementById('supply-series').value));
        result.textContent = answer.problem !== '' ? answer.problem : answer.text;
    }

    // Fills the entries an address names, as typing would, and calculates.
    function openAddress(hash) {
        const entries = entriesFromAddress(hash);
        if (!entries) return;
        for (const [name, text] of Object.entries(entries)) {
            const input = document.getElementById(name);
            input.value = text;
            input.dispatchEvent(new Event('input', {bubbles: true}));
        }
        document.getElementById('Button1').click();
    }

    function start() {
        // A Calculate that came before this script (panel-start.js kept it);
        // those from now on reach the listener below.
        const calculatedEarly = window.voltiraCalculatedEarly === true;
        panelProgramReady = loadPanelProgram().then((loaded) => {
            panelProgram = loaded;
            document.getElementById('supply-design').disabled = false;
            if (calculatedEarly) updateDesign();
            openAddress(location.hash);
            document.dispatchEvent(new CustomEvent('voltira-panel-ready'));
        });
        panelProgramReady.catch((error) => {
            const status = document.getElementById('panel-status');
            status.textContent = 'The design panel cannot calculate: ' + error.message +
                ' Reload the page; the window above still calculates.';
            status.setAttribute('role', 'alert');
        });
    }

    buildPanel();
    document.addEventListener('voltira-click', (event) => {
        // A Calculate before the panel's program has arrived is answered as
        // soon as it is there.
        // (A program that did not arrive has said so in the panel already.)
        if (event.detail && event.detail.name === 'Button1' && panelProgramReady) {
            panelProgramReady.then(updateDesign, () => {});
        }
    });
    if (window.voltiraReady) start();
    else document.addEventListener('voltira-ready', start, {once: true});
    // An address typed over this page's own: fill and calculate, unless the
    // window waits in its error box.
    window.addEventListener('hashchange', () => {
        if (window.voltiraReady && !document.querySelector('dialog[open]')) openAddress(location.hash);
    });
})();
