// The design panel beneath the window: after each Calculate, the design sheet,
// the plot and the ngspice netlist of the window's entries, and the
// supply-first design with its own small form. The texts come from the
// program's own code (PanelBindings.cpp), so they are those of voltira-calc.
//
// The question last asked lives in the page's address, so that an answer can
// be bookmarked and sent (panel-start.js reads it, and fills the window's
// entries as the window takes input): every Calculate writes all eight
// entries there, every design from the supply the form's fields, replacing
// the history entry, so Back still leaves the page. An address that names
// the form's fields fills them in as the panel is built and designs from
// them once the panel's program has arrived; what an address holds that is
// no part of a question is named in a note at the panel's top.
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

    // The supply-first form's fields: id, caption, the value it starts with,
    // and where it stands in the address (the member, the text's place in it).
    const kSupplyFields = [
        ['supply-min', 'Lowest supply, V', '21.6', 'supply', 0],
        ['supply-max', 'Highest supply, V', '26.4', 'supply', 1],
        ['supply-output', 'Output voltage Un, V', '12', 'output', 0],
        ['supply-load-min', 'Smallest load current, mA', '0', 'load', 0],
        ['supply-load-max', 'Largest load current, mA', '30', 'load', 1],
        ['supply-zener-min', 'Minimum current through VD1, mA', '5', 'zener-current', 0],
        ['supply-zener-max', 'Maximum current through VD1, mA', '60', 'zener-current', 1],
        ['supply-rd', 'Dynamic resistance Rd, ohm', '10', 'rd', 0],
    ];

    // The address part for the form's fields as they stand, in the order
    // of voltira-calc's options.
    //   -> "#supply=21.6:26.4&output=12&load=0:30&zener-current=5:60&rd=10&series=E24"
    function addressFromSupply() {
        const members = new Map();
        for (const [id, , , member] of kSupplyFields) {
            const text = encodeURIComponent(document.getElementById(id).value);
            members.set(member, members.has(member) ? members.get(member) + ':' + text : text);
        }
        members.set('series', document.getElementById('supply-series').value);
        return '#' + [...members].map(([member, text]) => member + '=' + text).join('&');
    }

    // Fills the form's fields an address names; true when it names any.
    function fillSupply(supply) {
        if (!supply) return false;
        for (const [id, , , member, place] of kSupplyFields) {
            if (supply[member]) document.getElementById(id).value = supply[member][place];
        }
        if (supply.series) document.getElementById('supply-series').value = supply.series[0];
        return true;
    }

    // Names what an address holds that is no part of a question, or
    // nothing when it holds no such member.
    function noteIgnored(ignored) {
        const note = document.getElementById('panel-address-note');
        note.textContent = ignored.length === 0 ? '' :
            'Ignored in the page\'s address (not an entry, a field of the form, or a value it takes): ' +
            ignored.join(', ') + '.';
        note.hidden = ignored.length === 0;
    }

    // A text wider than the panel (the sheet on a phone) scrolls sideways
    // within it, and takes the focus then, so that the keyboard scrolls it.
    function scrollableByKeyboard(node) {
        if (node.scrollWidth > node.clientWidth) node.setAttribute('tabindex', '0');
        else node.removeAttribute('tabindex');
    }

    // Brings an answer that has just appeared into view when its start is
    // above the screen or low on it.
    function reveal(node) {
        const top = node.getBoundingClientRect().top;
        if (top < 0 || top > window.innerHeight * 0.75) node.scrollIntoView({block: 'start'});
    }

    let panel = null;
    let netlistUrl = null;

    function buildPanel() {
        panel = document.getElementById('voltira-panel');
        if (!panel) {
            panel = element('section', {id: 'voltira-panel'});
            document.body.appendChild(panel);
        }
        panel.replaceChildren(element('p', {id: 'panel-address-note', hidden: ''}));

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

    // After Calculate: the panel for the entries' texts (those calculated
    // before the panel arrived, or as they stand), and the address.
    async function updateDesign(texts = entryTexts()) {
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
        scrollableByKeyboard(document.getElementById('panel-sheet'));
        reveal(status);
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
        history.replaceState(history.state, '', addressFromSupply());
        for (const [id, caption] of kSupplyFields) {
            const text = document.getElementById(id).value;
            const value = formNumber(text);
            if (value === null) {
                result.textContent = caption + ': \'' + text + '\' is not a number';
                reveal(result);
                return;
            }
            values[id] = value;
        }
        const answer = JSON.parse(await program().panelSupplyFirstJson(
            values['supply-min'], values['supply-max'], values['supply-output'], values['supply-load-min'],
            values['supply-load-max'], values['supply-zener-min'], values['supply-zener-max'], values['supply-rd'],
            document.getElementById('supply-series').value));
        result.textContent = answer.problem !== '' ? answer.problem : answer.text;
        scrollableByKeyboard(result);
        reveal(result);
    }

    function start() {
        // A Calculate that came before this script (panel-start.js kept it);
        // those from now on reach the listener below.
        const calculatedEarly = window.voltiraCalculatedEarly;
        const question = window.voltiraReadAddress(location.hash);
        noteIgnored(question.ignored);
        const supplyAsked = fillSupply(question.supply);
        panelProgramReady = loadPanelProgram().then((loaded) => {
            panelProgram = loaded;
            document.getElementById('supply-design').disabled = false;
            if (calculatedEarly) updateDesign(calculatedEarly);
            if (supplyAsked) designFromSupply();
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
    window.addEventListener('resize', () => {
        for (const id of ['panel-sheet', 'panel-supply-result']) scrollableByKeyboard(document.getElementById(id));
    });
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
    // An address typed over this page's own: fill and calculate, or design
    // from the supply, unless the window waits in its error box.
    window.addEventListener('hashchange', () => {
        if (!window.voltiraReady || document.querySelector('dialog[open]')) return;
        const question = window.voltiraReadAddress(location.hash);
        noteIgnored(question.ignored);
        window.voltiraAskAddress(location.hash);
        if (fillSupply(question.supply) && panelProgram) designFromSupply();
    });
    // Once Voltira has ended the panel goes with its window: the page says
    // so and offers to start it again.
    document.addEventListener('voltira-ended', () => {
        panel.hidden = true;
    });
})();
