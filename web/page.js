// The window's side in the page: makes and changes the elements that stand
// for the form and its controls, measures texts, shows the error box, and
// queues the page's events for the program's message loop (vcl/web).
// Put at the start of the program's own script (Voltira.js, by emcc's
// --pre-js), so that the page loads one script; it configures the program
// as `Module`.
// No 'use strict': emcc's optimizer drops a directive inside the program's
// script.
(function () {
  const kinds = ['form', 'label', 'image', 'edit', 'button', 'bitbtn', 'statictext'];
  const tags = ['div', 'div', 'canvas', 'input', 'button', 'button', 'div'];
  // The page's events, as vcl/web numbers them.
  const events = { click: 1, close: 2, activate: 3, settingsChange: 4 };

  const elements = new Map();
  let nextHandle = 1;
  let formHandle = 0;
  let tabOrder = [];
  // The page's events wait here while the program handles one (an error
  // box it shows may keep it for long); each goes in once the one before is
  // done.
  const queue = [];
  let busy = false;
  const notices = [];
  let readyAnnounced = false;
  let ended = false;
  // Whether the last focus came from a click: an entry box then keeps the
  // caret where the click put it instead of selecting its text.
  let pointerFocus = false;

  function post(kind, handle) {
    queue.push([kind, handle]);
    if (!busy) setTimeout(deliver, 0);
  }

  function deliver() {
    if (busy || ended || queue.length === 0 || !window.Module || !Module.calledRun) return;
    const [kind, handle] = queue.shift();
    busy = true;
    Module._vclweb_dispatch(kind, handle);
    // The program has handled the event and gone back to waiting (unless
    // an error box keeps it): the page's other parts hear of it at once.
    if (!busy) flushNotices();
  }

  // Tells the page's other parts (after the program went back to waiting).
  function announce(name, detail) {
    notices.push([name, detail]);
  }

  function flushNotices() {
    while (notices.length > 0) {
      const [name, detail] = notices.shift();
      if (name === 'voltira-ready') {
        window.voltiraReady = true;
        window.voltiraReadyAt = performance.now();
      }
      document.dispatchEvent(new CustomEvent(name, detail === undefined ? undefined : { detail }));
    }
  }

  function picture(width, height, rgba) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    if (width > 0 && height > 0) {
      canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
    }
    return canvas;
  }

  const measure = document.createElement('canvas').getContext('2d');
  const advances = new Map();

  // The advance of a text as the desktop gives it: each character's advance
  // rounded as FreeType rounds it, to 1/64 pixel and then to whole pixels
  // (so 19.4985 px -> 19.5 -> 20), then summed, no kerning.
  function textWidth(font, text) {
    let table = advances.get(font);
    if (!table) {
      table = new Map();
      advances.set(font, table);
    }
    measure.font = font;
    let width = 0;
    for (const ch of text) {
      let advance = table.get(ch);
      if (advance === undefined) {
        advance = Math.round(Math.round(measure.measureText(ch).width * 64) / 64);
        table.set(ch, advance);
      }
      width += advance;
    }
    return width;
  }

  function lineHeight(font) {
    measure.font = font;
    const metrics = measure.measureText('Hg');
    return Math.ceil(metrics.fontBoundingBoxAscent) + Math.ceil(metrics.fontBoundingBoxDescent);
  }

  function windowElement() {
    return document.getElementById('voltira-window');
  }

  const page = {
    create(kind, parent) {
      const handle = nextHandle++;
      let element;
      if (kinds[kind] === 'form') {
        element = windowElement();
        element.replaceChildren();
        element.hidden = true;
        formHandle = handle;
      } else {
        element = document.createElement(tags[kind]);
        element.className = 'vcl-' + kinds[kind];
        if (kinds[kind] === 'edit') {
          element.type = 'text';
          element.spellcheck = false;
          element.autocomplete = 'off';
          element.addEventListener('focus', () => {
            if (!pointerFocus) element.select();
            pointerFocus = false;
          });
        } else if (kinds[kind] === 'button' || kinds[kind] === 'bitbtn') {
          element.type = 'button';
          element.addEventListener('click', () => post(events.click, handle));
          if (kinds[kind] === 'bitbtn') {
            element.appendChild(document.createElement('canvas')).className = 'vcl-glyph';
            element.appendChild(document.createElement('span')).className = 'vcl-caption';
          }
        } else if (kinds[kind] === 'statictext') {
          element.appendChild(document.createElement('span')).className = 'vcl-caption';
        }
        // Labels and the picture are painted under every windowed control.
        const form = elements.get(parent);
        form.appendChild(element);
      }
      elements.set(handle, element);
      return handle;
    },
    destroy(handle) {
      const element = elements.get(handle);
      elements.delete(handle);
      if (handle === formHandle) {
        element.hidden = true;
        element.replaceChildren();
      } else if (element) {
        element.remove();
      }
    },
    setName(handle, name) {
      elements.get(handle).id = name;
    },
    setCaption(handle, caption) {
      elements.get(handle).dataset.caption = caption;
      document.title = caption;
    },
    // The drag pointer and the page's icon are encoded as PNG once the
    // window has been shown: they are not needed to take input.
    setDragCursor(width, height, rgba) {
      setTimeout(() => {
        const url = picture(width, height, rgba).toDataURL('image/png');
        document.documentElement.style.setProperty('--crDrag', `url("${url}") 0 0, default`);
      }, 0);
    },
    setTitle(title) {
      document.documentElement.dataset.application = title;
    },
    setIcon(width, height, rgba) {
      setTimeout(() => {
        let link = document.querySelector('link[rel="icon"]');
        if (!link) {
          link = document.head.appendChild(document.createElement('link'));
          link.rel = 'icon';
        }
        link.href = picture(width, height, rgba).toDataURL('image/png');
      }, 0);
    },
    setBounds(handle, left, top, width, height) {
      const style = elements.get(handle).style;
      if (handle !== formHandle) {
        style.left = left + 'px';
        style.top = top + 'px';
      }
      style.width = width + 'px';
      style.height = height + 'px';
      if (elements.get(handle).classList.contains('vcl-bitbtn') || elements.get(handle).classList.contains('vcl-button')) {
        style.lineHeight = height + 'px';
      }
    },
    setVisible(handle, visible) {
      const element = elements.get(handle);
      element.hidden = !visible;
      if (handle === formHandle && visible) post(events.activate, handle);
    },
    visible(handle) {
      return !elements.get(handle).hidden;
    },
    setStyle(handle, property, value) {
      elements.get(handle).style.setProperty(property, value);
    },
    setAttribute(handle, attribute, value) {
      const element = elements.get(handle);
      if (value === '') element.removeAttribute(attribute);
      else element.setAttribute(attribute, value);
    },
    setText(handle, text) {
      const element = elements.get(handle);
      if (element.tagName === 'INPUT') element.value = text;
      else if (element.querySelector('.vcl-caption')) element.querySelector('.vcl-caption').textContent = text;
      else element.textContent = text;
    },
    text(handle) {
      const element = elements.get(handle);
      if (element.tagName === 'INPUT') return element.value;
      const caption = element.querySelector('.vcl-caption');
      return (caption || element).textContent;
    },
    textWidth,
    lineHeight,
    setFocus(handle) {
      pointerFocus = false;
      elements.get(handle).focus();
    },
    focused(handle) {
      return document.activeElement === elements.get(handle);
    },
    setPicture(handle, part, left, top, width, height, rgba) {
      const element = elements.get(handle);
      if (element.tagName === 'CANVAS') {
        element.width = width;
        element.height = height;
        element.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
        return;
      }
      const glyph = element.querySelector('.vcl-glyph');
      if (glyph) {
        glyph.width = width;
        glyph.height = height;
        glyph.style.left = left + 'px';
        glyph.style.top = top + 'px';
        glyph.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
      }
    },
    setCaptionLeft(handle, left) {
      const caption = elements.get(handle).querySelector('.vcl-caption');
      if (caption) caption.style.left = left + 'px';
    },
    // The lines of the banner's border and bevel, each a one-pixel strip in
    // its colour. An entry box (an <input>, which holds no elements) has
    // its sunken border from the style sheet, in the same lines.
    clearEdges(handle) {
      for (const edge of elements.get(handle).querySelectorAll('.vcl-edge')) edge.remove();
    },
    addEdge(handle, left, top, width, height, color) {
      const element = elements.get(handle);
      if (element.tagName === 'INPUT') return;
      const edge = element.appendChild(document.createElement('span'));
      edge.className = 'vcl-edge';
      edge.style.cssText = `left:${left}px;top:${top}px;width:${width}px;height:${height}px;background:${color}`;
    },
    setTabOrder(handle, handles) {
      tabOrder = handles.map((h) => elements.get(h));
      tabOrder.forEach((element, index) => {
        if (element.tagName === 'INPUT' || element.tagName === 'BUTTON') element.tabIndex = index + 1;
      });
    },
    requestClose(handle) {
      elements.get(handle).hidden = true;
      post(events.close, handle);
    },
    clicked(name) {
      announce('voltira-click', { name });
    },
    // The program has handled an event (and closed any box it showed): the
    // page's other parts hear of it, and the next event goes in.
    dispatched() {
      busy = false;
      if (!readyAnnounced && formHandle !== 0 && !elements.get(formHandle).hidden) {
        readyAnnounced = true;
        announce('voltira-ready');
      }
      // The notices wait until the program's stack is gone (an error box's
      // close resumes the program from the box's promise); the next event
      // goes in after them.
      setTimeout(() => {
        flushNotices();
        deliver();
      }, 0);
    },
    // The error box: modal for the whole page, the caption, the icon, the
    // text and OK; Enter, Esc and OK close it and the focus goes back to
    // where it was. Answers 1 (OK) once it is closed.
    messageBox(text, caption, flags) {
      const dialog = document.getElementById('voltira-box');
      const before = document.activeElement;
      dialog.querySelector('.box-caption').textContent = caption;
      dialog.querySelector('.box-text').textContent = text;
      dialog.querySelector('.box-icon').hidden = (flags & 0xf0) !== 0x10;
      return new Promise((resolve) => {
        const ok = dialog.querySelector('.box-ok');
        const closed = () => {
          dialog.removeEventListener('close', closed);
          // The close event comes a task after the box has closed: by then
          // the browser may have given the focus back and the user moved it
          // on (a Tab typed at once). Only a focus left nowhere, or still in
          // the box, goes back.
          const focus = document.activeElement;
          const lost = focus === null || focus === document.body || dialog.contains(focus);
          if (lost && before && before !== document.body && document.contains(before)) {
            pointerFocus = true;  // the entry keeps its caret as it was
            before.focus();
            pointerFocus = false;
          }
          resolve(1);
        };
        dialog.addEventListener('close', closed);
        dialog.showModal();
        ok.focus();
      });
    },
    // The program has ended: the window is gone; the page says so and offers
    // to start it again.
    ended() {
      ended = true;
      windowElement().hidden = true;
      windowElement().replaceChildren();
      document.getElementById('voltira-ended').hidden = false;
      document.getElementById('voltira-restart').focus();
    },
  };

  // The box closes by its form (OK, or Enter on OK, which has the focus) or
  // by the dialog's own cancel (Esc).
  // Starting again is a fresh start, as the desktop program's: the page
  // without the design's address (the panel writes the entries there). The
  // program's script may run before the page has been parsed to its end.
  const bindRestart = () => {
    document.getElementById('voltira-restart').addEventListener('click', () => {
      location.replace(location.pathname + location.search);
    });
  };
  if (document.getElementById('voltira-restart')) bindRestart();
  else document.addEventListener('DOMContentLoaded', bindRestart);

  // Tab and Shift+Tab go round the window's tab order, from the last control
  // back to the first.
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey || tabOrder.length === 0) return;
    const focusable = tabOrder.filter((element) => element.tabIndex > 0 && !element.hidden);
    const index = focusable.indexOf(document.activeElement);
    if (index < 0) return;
    event.preventDefault();
    const next = focusable[(index + (event.shiftKey ? focusable.length - 1 : 1)) % focusable.length];
    pointerFocus = false;
    next.focus();
  });
  document.addEventListener('pointerdown', () => {
    pointerFocus = true;
  }, true);
  document.addEventListener('pointerup', () => {
    pointerFocus = false;
  }, true);
  window.addEventListener('languagechange', () => post(events.settingsChange, 0));

  window.VoltiraPage = page;

  // The program starts once the window's faces are loaded: every label is
  // measured in them. The error box's face loads when it is first shown.
  const faces = ['bold 16px "Times New Roman"', '16px "Times New Roman"', 'bold 11px "MS Sans Serif"'];
  Object.assign(Module, {
    preRun: [
      () => {
        Module.addRunDependency('faces');
        Promise.all(faces.map((face) => document.fonts.load(face))).finally(() =>
          Module.removeRunDependency('faces'));
      },
    ],
    // Events that came while the program was starting go in now: the
    // window's activation first, which gives E1 the focus.
    postRun: [deliver],
    // The program's module, compiled while the page arrived (index.html), is
    // instantiated here; where it could not be compiled that way (a server
    // that does not send .wasm as application/wasm), from its bytes.
    instantiateWasm(imports, receive) {
      const bytes = () => fetch('Voltira.wasm', { credentials: 'same-origin' })
        .then((response) => response.arrayBuffer())
        .then((buffer) => WebAssembly.compile(buffer));
      (window.voltiraProgram || Promise.reject(new Error('not compiled yet')))
        .catch(bytes)
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((error) => console.error('Voltira.wasm did not start: ' + error));
      return {};
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
})();
