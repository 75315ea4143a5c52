// The design panel beneath the window: voltira-calc itself, in the page. Its
// form is built from voltira-calc's own option table (panelOptionsJson), so
// that every option of the two ways to ask is there: the window's eight
// entries with the design sheet's options, and the design from the supply
// one has. Every answer is voltira-calc's for the same argument list
// (panelRunJson runs the command line's own code): asked with --json, it is
// shown as the verdict and R1 first, then the corners, dissipations and
// ratings and the standard values as tables, the plot, the netlist to
// download, and the whole text answer folded away beneath.
//
// The question last asked lives in the page's address (panel-start.js reads
// it), so that an answer can be bookmarked and sent: the window's entries as
// E1 .. E8, every option the form gives as its name without "--"
// (supply=21.6:26.4&output=12&...; a switch as name=), replacing the history
// entry, so Back still leaves the page. What an address holds that is no part
// of a question is named in a note at the panel's top.
//
// Numbers are read as the page's locale writes them: the panel tells
// voltira-calc the decimal mark it reads with (--decimal-mark), so that a
// number written with the other mark is refused in voltira-calc's words.
//
// The page tells the panel when the window takes input ("voltira-ready") and
// when a button's command has finished ("voltira-click"); the panel tells the
// page when its program has arrived ("voltira-panel-ready"). This script and
// the panel's style come once the window takes input (panel-start.js); the
// panel's program (VoltiraPanel.js) after that, separate from the window's,
// so that nothing the panel does can reach into the window while it waits in
// its error box.
(function () {
    'use strict';

    const kEntryNames = ['E1', 'E2', 'E3', 'E4', 'E5', 'E6', 'E7', 'E8'];
    const kPlotFile = 'voltira.svg';
    const kNetlistFile = 'voltira.cir';
    // The options the panel gives itself, or that ask for something other
    // than one design: never fields of the form.
    const kPanelsOwn = ['--decimal-mark', '--sheet', '--json', '--plot', '--spice', '--batch', '--jobs',
                        '--supply-first', '--diodes', '--help', '--version'];
    // The form's groups, in the datasheet's order; an option not named here
    // goes with its help paragraph's group, so that a new option appears
    // without a change to the page.
    const kGroups = [
        ['supply', 'Supply and load', ['--supply', '--supply-deviation', '--output', '--load']],
        ['diode', 'The diode', ['--diode', '--choose-diode', '--zener-current', '--zener-power', '--rd']],
        ['datasheet', 'The diode\'s datasheet (overrides the catalogue part\'s values)',
         ['--vz', '--izt', '--zzt', '--izk', '--zzk', '--izm', '--ptot', '--ptot-at', '--derating', '--rth-ja',
          '--tc', '--ambient']],
        ['r1', 'The ballast resistor R1', ['--r1', '--series', '--pick']],
        ['sheet', 'Tolerances, test current and output limits', []],
    ];
    const kSectionGroup = {'sheet': 'sheet', 'supply-first': 'supply', 'output': 'sheet', 'program': 'sheet'};
    // The values a select offers, by the option's kind ("" is voltira-calc's default).
    const kChoices = {series: ['', 'E12', 'E24', 'E96'], pick: ['', 'least-power', 'most-margin']};
    // A catalogue part's datasheet values, as placeholders of the fields that override them.
    const kPartFields = {'--izt': 'izt', '--zzt': 'zztMax', '--izk': 'izk', '--zzk': 'zzkMax', '--izm': 'izm',
                         '--ptot': 'ptot', '--derating': 'derating', '--rth-ja': 'rthJa'};

    // The question the design from the supply starts with (the README's
    // first task), so that the form shows what to write.
    const kSupplyStart = {'--supply': '21.6:26.4', '--output': '12', '--load': '0:30', '--zener-current': '5:60',
                          '--rd': '10'};

    let program = null;
    let programReady = null;
    let options = [];  // voltira-calc's option table, as panelOptionsJson gives it
    let parts = [];    // the catalogue, as voltira-calc --diodes --json gives it
    let panel = null;
    let netlistUrl = null;
    let asked = null;  // the argument list of the answer shown

    // The decimal mark of the page's locale, as the window reads its entries.
    const kMark = new Intl.NumberFormat(navigator.language).formatToParts(1.5)
        .find((part) => part.type === 'decimal').value === ',' ? ',' : '.';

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

    // voltira-calc's answer to `args`: {status, stdout, stderr, files}, the
    // files by the names --plot and --spice gave them.
    //   run(['--decimal-mark', '.', '9', '20', ...]) -> {status: 0, stdout: "Factor to ...", ...}
    function run(args) {
        const bytes = new TextEncoder().encode(args.map((text) => text + '\0').join(''));
        const at = program._malloc(bytes.length + 1);
        program.HEAPU8.set(bytes, at);
        const answer = program.UTF8ToString(program._panelRun(at, bytes.length));
        program._free(at);
        return JSON.parse(answer);
    }

    function element(tag, attributes, text) {
        const node = document.createElement(tag);
        for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
        if (text !== undefined) node.textContent = text;
        return node;
    }

    const bare = (name) => name.slice(2);
    const field = (name) => document.getElementById('opt-' + bare(name));

    // The form's mode: 'window' (the window's entries and the sheet) or 'supply'.
    function mode() {
        return document.getElementById('panel-mode-supply').checked ? 'supply' : 'window';
    }

    function setMode(which) {
        document.getElementById('panel-mode-' + which).checked = true;
        for (const node of panel.querySelectorAll('[data-modes]')) {
            node.hidden = !node.dataset.modes.split(' ').includes(which);
        }
        for (const group of panel.querySelectorAll('#panel-fields fieldset')) {
            group.hidden = !group.querySelector('.panel-field:not([hidden])');
        }
    }

    // An option's default, as its help text says it: "(default 25)" -> "25".
    function defaultOf(help) {
        const found = /default ([^;),]+)/.exec(help);
        return found ? found[1].trim() : '';
    }

    // One field of the form for an option of the table: its caption the help
    // text (the datasheet's words, units and default), its option's name
    // beside it, the place for voltira-calc's error beneath.
    function optionField(option) {
        const id = 'opt-' + bare(option.name);
        const modes = option.modes.filter((m) => m === 'window' || m === 'supply');
        const box = element('div', {class: 'panel-field', 'data-modes': modes.join(' ')});
        const caption = element('label', {for: id});
        caption.append(option.help.charAt(0).toUpperCase() + option.help.slice(1) + ' ',
                       element('code', {}, option.name + (option.metavar ? ' ' + option.metavar : '')));
        let input;
        if (kChoices[option.kind]) {
            input = element('select', {id});
            for (const value of kChoices[option.kind]) {
                input.append(element('option', {value}, value || 'default' +
                    (defaultOf(option.help) ? ' (' + defaultOf(option.help) + ')' : '')));
            }
        } else if (option.kind === 'switch') {
            input = element('input', {id, type: 'checkbox'});
        } else {
            input = element('input', {id, type: 'text', autocomplete: 'off', spellcheck: 'false'});
            if (option.kind !== 'text') input.inputMode = 'decimal';
            if (defaultOf(option.help)) input.placeholder = defaultOf(option.help).replace(/\./g, kMark);
        }
        input.setAttribute('aria-describedby', id + '-error');
        input.dataset.option = option.name;
        input.dataset.kind = option.kind;
        if (option.kind === 'switch') box.append(input, caption);
        else box.append(caption, input);
        box.append(element('span', {id: id + '-error', class: 'panel-error'}));
        box.classList.add(option.kind === 'switch' ? 'panel-switch' : 'panel-value');
        // A switch that takes the entries too (--choose-diode [SERIES,...]): a text for them.
        if (option.kind === 'switch' && /^\[/.test(option.metavar)) {
            const entries = element('input', {id: id + '-entries', type: 'text', autocomplete: 'off',
                                              'data-kind': 'text',
                                              'aria-label': option.name + ': ' + option.metavar.slice(1, -1) +
                                              ', separated by commas (empty: all)'});
            entries.placeholder = option.metavar.slice(1, -1);
            box.append(entries);
        }
        if (option.name === '--diode') {
            input.setAttribute('list', 'panel-diodes');
            input.addEventListener('input', showPart);
            box.append(element('datalist', {id: 'panel-diodes'}),
                       element('p', {id: 'panel-part', class: 'panel-part'}));
        }
        return box;
    }

    function buildForm() {
        const form = document.getElementById('panel-form');
        const groups = new Map();
        for (const [key, title] of kGroups) {
            const set = element('fieldset', {id: 'panel-group-' + key});
            set.append(element('legend', {}, title));
            groups.set(key, set);
        }
        for (const option of options) {
            if (kPanelsOwn.includes(option.name)) continue;
            if (!option.modes.includes('window') && !option.modes.includes('supply')) continue;
            const named = kGroups.find(([, , names]) => names.includes(option.name));
            groups.get(named ? named[0] : kSectionGroup[option.section] || 'sheet').append(optionField(option));
        }
        document.getElementById('panel-fields').replaceChildren(...groups.values());
        for (const [name, text] of Object.entries(kSupplyStart)) {
            if (field(name)) field(name).value = text.replace(/\./g, kMark);
        }
        form.querySelector('#panel-ask').disabled = false;
        setMode(mode());
    }

    // The catalogue for the diode's field: each part with its voltage,
    // series and package, which the browser's list searches.
    function fillCatalogue() {
        const list = document.getElementById('panel-diodes');
        if (!list) return;
        const answer = run(['--decimal-mark', kMark, '--diodes', '--json']);
        parts = answer.status === 0 ? JSON.parse(answer.stdout).parts : [];
        list.replaceChildren(...parts.map((part) => element('option', {
            value: part.part, label: number(part.vzNominal) + ' V, ' + part.series + ', ' + part.package})));
    }

    // A chosen catalogue part's datasheet values, as the placeholders of the
    // fields that would override them, and in one line beneath.
    function showPart() {
        const part = parts.find((p) => p.part.toLowerCase() === field('--diode').value.trim().toLowerCase());
        const set = (name, text) => {
            const input = field(name);
            if (input) input.placeholder = text;
        };
        for (const [name, key] of Object.entries(kPartFields)) {
            set(name, part && part[key] !== null ? number(part[key]) : '');
        }
        set('--vz', part ? number(part.vzMin) + ':' + number(part.vzMax) : '');
        set('--tc', part && part.tcMin !== null ? number(part.tcMin) + ':' + number(part.tcMax) : '');
        document.getElementById('panel-part').textContent = part ?
            part.part + ': Vz ' + number(part.vzMin) + ' V to ' + number(part.vzMax) + ' V at IzT ' +
            number(part.izt) + ' mA, ZzT ' + number(part.zztMax) + ' ohm, Ptot ' + number(part.ptot) + ' W; ' +
            part.series + ', ' + part.package : '';
    }

    // The question the form and the window hold: voltira-calc's arguments,
    // without --decimal-mark, each option as --name=TEXT (the text as typed,
    // without blanks around it) in the form's order, the entries last.
    //   window mode -> ["--sheet", "--output-tolerance=5", "--", "9", "20", ...]
    //   supply mode -> ["--supply=21.6:26.4", "--output=12", ..., "--choose-diode", "--", "BZX84C"]
    function question(which = mode(), entries = entryTexts()) {
        const args = which === 'window' ? ['--sheet'] : [];
        let after = which === 'window' ? entries : [];
        for (const input of panel.querySelectorAll('#panel-form [data-option]')) {
            if (input.closest('.panel-field').hidden) continue;
            const name = input.dataset.option;
            if (input.type === 'checkbox') {
                if (!input.checked) continue;
                args.push(name);
                const series = document.getElementById(input.id + '-entries');
                if (series && series.value.trim() !== '') after = [series.value.trim()];
            } else if (input.value.trim() !== '') {
                args.push(name + '=' + input.value.trim());
            }
        }
        return after.length > 0 ? args.concat('--', after) : args;
    }

    // The exact voltira-calc command for `args`, each word quoted for a
    // POSIX shell where it needs it.
    //   ["--rd=7", "--diode", "1N4733A"] -> "voltira-calc --decimal-mark . --rd=7 --diode 1N4733A"
    //   ["--", " 12 "] -> "voltira-calc --decimal-mark . -- ' 12 '"
    function commandLine(args) {
        const quote = (word) => /^[\w.,:%+=@/-]+$/.test(word) ? word : "'" + word.replace(/'/g, "'\\''") + "'";
        return ['voltira-calc', '--decimal-mark', kMark].concat(args).map(quote).join(' ');
    }

    // The address part for a question.
    //   ["--sheet", "--", "9", ...] -> "#E1=9&..."
    //   ["--supply=21.6:26.4", "--load-never-unplugged"] -> "#supply=21.6:26.4&load-never-unplugged="
    function addressOf(args) {
        const end = args.indexOf('--');
        const given = end < 0 ? args : args.slice(0, end);
        const rest = end < 0 ? [] : args.slice(end + 1);
        const encode = (text) => encodeURIComponent(text).replace(/%3A/g, ':');
        const members = given[0] === '--sheet' ? rest.map((text, i) => kEntryNames[i] + '=' + encode(text)) : [];
        for (const arg of given) {
            if (arg === '--sheet') continue;
            const equals = arg.indexOf('=');
            const name = equals < 0 ? arg : arg.slice(0, equals);
            let text = equals < 0 ? '' : arg.slice(equals + 1);
            if (name === '--choose-diode' && rest.length > 0) text = rest[0];
            members.push(bare(name) + '=' + encode(text));
        }
        return '#' + members.join('&');
    }

    // Fills the form's fields an address names (panel-start.js's
    // voltiraReadAddress has read it), in the design from the supply when it
    // names the supply: {filled: whether it names any, ignored: the members
    // that are no field of the form, or a value a list of the form does not
    // offer}. A field of the other mode keeps its value for that mode.
    function fillForm(asked) {
        const ignored = [];
        if (!asked) return {filled: false, ignored};
        setMode(asked.supply !== undefined ? 'supply' : 'window');
        // An address of the design from the supply holds its whole question.
        if (asked.supply !== undefined) {
            for (const input of panel.querySelectorAll('#panel-form [data-option], #panel-form [id$="-entries"]')) {
                if (input.type === 'checkbox') input.checked = false;
                else input.value = '';
            }
        }
        for (const [name, text] of Object.entries(asked)) {
            const input = field('--' + name);
            if (!input) {
                ignored.push(name + '=' + text);
            } else if (input.type === 'checkbox') {
                input.checked = true;
                const series = document.getElementById(input.id + '-entries');
                if (series) series.value = text;
            } else if (input.tagName === 'SELECT' && !kChoices[optionKind(name)].includes(text)) {
                ignored.push(name + '=' + text);
            } else {
                input.value = text;
            }
        }
        showPart();
        return {filled: true, ignored};
    }

    const optionKind = (name) => (options.find((o) => o.name === '--' + name) || {}).kind;

    // Names what an address holds that is no part of a question, or
    // nothing when it holds no such member.
    function noteIgnored(ignored) {
        const note = document.getElementById('panel-address-note');
        note.textContent = ignored.length === 0 ? '' :
            'Ignored in the page\'s address (not an entry, a field of the form, or a value it takes): ' +
            ignored.join(', ') + '.';
        note.hidden = ignored.length === 0;
    }

    // A number of voltira-calc's JSON, with 4 significant digits and the
    // page's decimal mark, in `unit` (1e-3: mA of amperes), as the sheet
    // writes it.
    //   number(0.0225, 1e-3) -> "22.5";   number(138.46153259277344) -> "138.5";   number(null) -> ""
    function number(value, unit = 1) {
        if (value === null || value === undefined) return '';
        return String(Number((value / unit).toPrecision(4))).replace('.', kMark);
    }

    // A table with a caption, a header row and a header cell on each row.
    //   table('Corners', ['Corner', 'Input, V'], [['lowest input', '12.46']])
    function table(caption, head, rows) {
        const node = element('table');
        node.append(element('caption', {}, caption));
        const top = node.createTHead().insertRow();
        for (const text of head) top.append(element('th', {scope: 'col'}, text));
        const body = node.createTBody();
        for (const [first, ...cells] of rows) {
            const row = body.insertRow();
            row.append(element('th', {scope: 'row'}, first));
            for (const text of cells) row.insertCell().textContent = text;
        }
        return node;
    }

    // The tables of a design sheet of voltira-calc's JSON: the corners, the
    // dissipations and ratings.
    function sheetTables(sheet) {
        const milli = (v) => number(v, 1e-3);
        const inputs = [['lowest', sheet.inputVoltageMin, 'Low'], ['highest', sheet.inputVoltageMax, 'High']];
        const rows = [];
        for (const [word, volts, key] of inputs) {
            for (const load of ['Largest', 'Smallest']) {
                rows.push([word + ' input, ' + load.toLowerCase() + ' load', number(volts),
                           milli(sheet['zenerCurrent' + key + 'Input' + load + 'Load']),
                           number(sheet['outputVoltage' + key + 'Input' + load + 'Load'])]);
            }
        }
        if (sheet.openLoadZenerCurrent !== undefined) {
            rows.push(['load unplugged' + (sheet.loadMayBeUnplugged ? '' : ' (shown, no corner)'),
                       number(sheet.inputVoltageMax), milli(sheet.openLoadZenerCurrent),
                       number(sheet.openLoadOutputVoltage)]);
        }
        return [
            table('Corners: the diode\'s current and the output', ['Corner', 'Input, V', 'Diode current, mA',
                                                                   'Output, V'], rows),
            table('Dissipations and ratings', ['Part', 'Worst case', 'Rating'], [
                ['Diode, Vout x Iz', number(sheet.zenerPowerMax) + ' W',
                 number(sheet.zenerPowerRating !== null ? sheet.zenerPowerRating : sheet.zenerPowerClass) + ' W'],
                ['R1', number(sheet.r1Power) + ' W', number(sheet.r1PowerRating) + ' W'],
                ['R1, the output shorted', number(sheet.shortedR1Power) + ' W',
                 number(sheet.shortedR1PowerRating) + ' W'],
                ['Voltage across R1', number(sheet.r1VoltageMax) + ' V', number(sheet.r1VoltageLimit) + ' V'],
            ]),
        ];
    }

    // The standard values beside the design: the sheet's E24 and E96 values
    // around the window's R1, or the supply-first design's candidates, or
    // the catalogue parts --choose-diode tried.
    function candidateTable(answer) {
        const milli = (v) => number(v, 1e-3);
        if (answer.parts && answer.best !== undefined) {
            return table('Catalogue parts that work, best first',
                         ['Part', 'Series', 'R1, ohm', 'Diode, mA', 'Output, V', 'Diode, mW', 'R1, mW', 'Margin, mA'],
                         answer.parts.map((p) => [p.part, p.series, number(p.r1), milli(p.currentMin) + ' to ' +
                             milli(p.currentMax), number(p.outputMin) + ' to ' + number(p.outputMax),
                             milli(p.zenerPower), milli(p.r1Power), milli(p.margin)]));
        }
        if (answer.candidates) {
            return table('The standard values in the window of R1',
                         ['R1, ohm', 'Diode, mA', 'Output, V', 'Diode, W', 'R1, W', 'Rating', 'Efficiency', 'Chosen'],
                         answer.candidates.map((c) => [number(c.resistance), milli(c.zenerCurrentLowest) + ' to ' +
                             milli(c.zenerCurrentHighest), number(c.outputVoltageMin) + ' to ' +
                             number(c.outputVoltageMax), number(c.zenerPowerMax), number(c.r1Power),
                             number(c.r1PowerRating) + ' W', number(c.efficiency, 0.01) + ' %',
                             c.chosen ? 'yes' : '']));
        }
        const sheet = answer.sheet;
        if (!sheet || sheet.e24Below === undefined) return null;
        const rows = [];
        for (const [series, side] of [['e24', 'Below'], ['e24', 'Above'], ['e96', 'Below'], ['e96', 'Above']]) {
            const key = series + side;
            if (sheet[key] === null) continue;
            rows.push([series.toUpperCase() + ' ' + side.toLowerCase(), number(sheet[key]),
                       number(sheet[key + 'Tolerance'], 0.01), milli(sheet[key + 'ZenerCurrentMin']) + ' to ' +
                       milli(sheet[key + 'ZenerCurrentMax']), number(sheet[key + 'Power']),
                       number(sheet[key + 'PowerRating']) + ' W']);
        }
        return table('Standard resistors for R1', ['Value', 'R1, ohm', 'Tolerance, %', 'Diode, mA',
                                                   'Dissipation, W', 'Rating'], rows);
    }

    // The verdict of a text answer and the line that gives R1: the lines
    // from "Works"/"Does not work"/"Best" with their warnings, as
    // voltira-calc wrote them (continuation lines joined).
    //   "Design sheet\n  Does not work:\n    the diode's ...\n  Warning: ...\n  Load regulation ..."
    //     -> {verdict: ["Does not work: the diode's ...", "Warning: ..."], r1: "R1 = 138.5 ohm, ..."}
    function verdictOf(text) {
        const lines = [];
        for (const line of text.split('\n')) {
            if (/^ {4,}/.test(line) && lines.length > 0) lines[lines.length - 1] += ' ' + line.trim();
            else lines.push(line.trim());
        }
        const verdict = lines.filter((l) => /^(Works|Does not work|Warning|NOT FOR A BENCH|Best|No part)/.test(l));
        const r1 = lines.find((l) => /^(Chosen:|R1 = |R1 given:)/.test(l)) || '';
        return {verdict: [...new Set(verdict)], r1};
    }

    // Tables wider than the panel (on a phone) scroll sideways within it,
    // and take the focus then, so that the keyboard scrolls them.
    function scrollableByKeyboard(node) {
        if (node.scrollWidth > node.clientWidth) node.setAttribute('tabindex', '0');
        else node.removeAttribute('tabindex');
    }

    function showPlot(svgText) {
        const plot = document.getElementById('panel-plot');
        const parsed = svgText ? new DOMParser().parseFromString(svgText, 'image/svg+xml') : null;
        if (!parsed || parsed.getElementsByTagName('parsererror').length > 0) {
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
        link.hidden = !netlistUrl;
    }

    function entryTexts() {
        return kEntryNames.map((name) => document.getElementById(name).value);
    }

    // Puts voltira-calc's usage error beside the field of the option it
    // names (the first one the form has), or beside none.
    function showUsage(message) {
        for (const node of panel.querySelectorAll('.panel-error')) node.textContent = '';
        for (const node of panel.querySelectorAll('[aria-invalid]')) node.removeAttribute('aria-invalid');
        if (message === null) return;
        for (const name of message.match(/--[a-z0-9-]+/g) || []) {
            const input = field(name);
            if (input && !input.closest('.panel-field').hidden) {
                document.getElementById(input.id + '-error').textContent = message;
                input.setAttribute('aria-invalid', 'true');
                return;
            }
        }
    }

    // Asks voltira-calc the question `args` and shows its answer: the
    // status line first (the one line announced), then the verdict, R1, the
    // tables, the plot and the netlist, the whole text answer folded away.
    function answer(args) {
        asked = args;
        history.replaceState(history.state, '', addressOf(args));
        const head = ['--decimal-mark', kMark];
        const json = run(head.concat(['--json'], args));
        let reply = {};
        try {
            reply = JSON.parse(json.stdout);
        } catch (notJson) {
            reply = {outcome: 'error', error: json.stderr.replace(/^voltira-calc: /, '').split('\n')[0]};
        }
        const text = run(head.concat(args));
        const outcome = reply.outcome || 'error';
        const status = document.getElementById('panel-status');
        const usage = outcome === 'usage';
        showUsage(usage ? reply.error : null);
        const {verdict, r1} = verdictOf(text.stdout);
        if (usage) status.textContent = 'Not asked: ' + reply.error;
        else if (outcome === 'error') status.textContent = 'No design: ' + reply.error;
        else status.textContent = (verdict[0] || 'The design is not computed.') + (r1 ? ' ' + r1 : '');
        const verdictBox = document.getElementById('panel-verdict');
        verdictBox.replaceChildren(...verdict.map((line) => element('p', {}, line)));
        document.getElementById('panel-r1').textContent = r1;
        const tables = [];
        if (reply.sheet) tables.push(...sheetTables(reply.sheet));
        const candidates = usage ? null : candidateTable(reply);
        if (candidates) tables.push(candidates);
        document.getElementById('panel-tables').replaceChildren(...tables);
        scrollableByKeyboard(document.getElementById('panel-tables'));
        let files = {};
        if (json.status === 0 && !usage) {
            const drawn = run(head.concat(['--plot', kPlotFile, '--spice', kNetlistFile], args));
            if (drawn.status === 0) files = drawn.files;
        }
        document.getElementById('panel-plot').hidden = !showPlot(files[kPlotFile]);
        showNetlist(files[kNetlistFile]);
        document.getElementById('panel-sheet').textContent = text.stdout || text.stderr;
        document.getElementById('panel-command').textContent = commandLine(args);
        document.getElementById('panel-answer').hidden = false;
        panel.dataset.outcome = outcome;
        const top = status.getBoundingClientRect().top;
        if (top < 0 || top > window.innerHeight * 0.75) status.scrollIntoView({block: 'start'});
    }

    function buildPanel() {
        panel = document.getElementById('voltira-panel');
        if (!panel) {
            panel = element('section', {id: 'voltira-panel'});
            document.body.appendChild(panel);
        }
        panel.setAttribute('aria-labelledby', 'panel-title');
        const answerBox = element('div', {id: 'panel-answer', hidden: ''});
        const copy = element('button', {type: 'button', id: 'panel-copy'}, 'Copy as command line');
        copy.addEventListener('click', () => {
            const text = document.getElementById('panel-command').textContent;
            if (navigator.clipboard) navigator.clipboard.writeText(text).catch(() => {});
            copy.dataset.copied = text;
        });
        const details = element('details', {id: 'panel-text'});
        details.append(element('summary', {}, 'The whole answer as voltira-calc writes it'),
                       element('pre', {id: 'panel-sheet', tabindex: '0'}));
        const command = element('p', {class: 'panel-command'});
        command.append(copy, ' ', element('code', {id: 'panel-command'}));
        answerBox.append(element('div', {id: 'panel-verdict'}), element('p', {id: 'panel-r1'}),
                         element('div', {id: 'panel-tables', role: 'region', 'aria-label': 'The answer\'s tables'}),
                         element('div', {id: 'panel-plot', hidden: ''}),
                         element('a', {id: 'panel-netlist', download: kNetlistFile, hidden: ''},
                                 'Download the ngspice netlist'), command, details);

        const form = element('form', {id: 'panel-form', novalidate: ''});
        const modes = element('fieldset', {id: 'panel-modes'});
        modes.append(element('legend', {}, 'Ask'));
        for (const [which, caption] of [['window', 'for the window\'s eight entries, with the design sheet'],
                                        ['supply', 'from the supply you have']]) {
            const radio = element('input', {type: 'radio', name: 'panel-mode', id: 'panel-mode-' + which,
                                            value: which});
            radio.addEventListener('change', () => setMode(which));
            const label = element('label', {for: radio.id}, caption);
            modes.append(element('div', {class: 'panel-choice'}));
            modes.lastChild.append(radio, label);
        }
        modes.querySelector('#panel-mode-window').checked = true;
        form.append(modes, element('div', {id: 'panel-fields'}),
                    element('button', {id: 'panel-ask', type: 'submit', disabled: ''}, 'Design'));
        form.addEventListener('submit', (event) => {
            event.preventDefault();
            if (!program) return;
            // The window's entries are the window's: its Calculate asks them.
            if (mode() === 'window') document.getElementById('Button1').click();
            else answer(question());
        });
        panel.replaceChildren(
            element('h2', {id: 'panel-title'}, 'Design panel: voltira-calc in the page'),
            element('p', {id: 'panel-address-note', hidden: ''}),
            element('p', {id: 'panel-status', role: 'status'},
                    'Calculate to see the design sheet, the plot and the netlist, or ask from the supply below.'),
            answerBox, form);
    }

    function start() {
        // A Calculate that came before this script (panel-start.js kept it);
        // those from now on reach the listener below.
        const calculatedEarly = window.voltiraCalculatedEarly;
        const address = window.voltiraReadAddress(location.hash);
        programReady = loadPanelProgram().then((loaded) => {
            program = loaded;
            options = JSON.parse(program.UTF8ToString(program._panelOptions()));
            buildForm();
            const filled = fillForm(address.options);
            noteIgnored(address.ignored.concat(filled.ignored));
            // The catalogue's list, and the answer the address asks for, each
            // in a task of its own, so that the page answers input between
            // them rather than after one long task.
            return new Promise((resolve) => setTimeout(resolve, 0)).then(() => {
                fillCatalogue();
                if (field('--diode')) showPart();
                return new Promise((resolve) => setTimeout(resolve, 0));
            }).then(() => {
                if (filled.filled && mode() === 'supply') answer(question());
                else if (calculatedEarly) answer(question('window', calculatedEarly));
                document.dispatchEvent(new CustomEvent('voltira-panel-ready'));
            });
        });
        programReady.catch((error) => {
            const status = document.getElementById('panel-status');
            status.textContent = 'The design panel cannot calculate: ' + error.message +
                ' Reload the page; the window above still calculates.';
            status.setAttribute('role', 'alert');
        });
    }

    buildPanel();
    window.addEventListener('resize', () => scrollableByKeyboard(document.getElementById('panel-tables')));
    document.addEventListener('voltira-click', (event) => {
        // A Calculate before the panel's program has arrived is answered as
        // soon as it is there, for the entries as they were calculated.
        if (event.detail && event.detail.name === 'Button1' && programReady) {
            const entries = entryTexts();
            programReady.then(() => {
                setMode('window');
                answer(question('window', entries));
            }, () => {});
        }
    });
    if (window.voltiraReady) start();
    else document.addEventListener('voltira-ready', start, {once: true});
    // An address typed over this page's own: fill and calculate, or design
    // from the supply, unless the window waits in its error box.
    window.addEventListener('hashchange', () => {
        if (!window.voltiraReady || !program || document.querySelector('dialog[open]')) return;
        if (asked && location.hash === addressOf(asked)) return;
        const address = window.voltiraReadAddress(location.hash);
        const filled = fillForm(address.options);
        noteIgnored(address.ignored.concat(filled.ignored));
        if (filled.filled && mode() === 'supply') answer(question());
        else window.voltiraAskAddress(location.hash);
    });
    // Once Voltira has ended the panel goes with its window: the page says
    // so and offers to start it again.
    document.addEventListener('voltira-ended', () => {
        panel.hidden = true;
    });
})();
