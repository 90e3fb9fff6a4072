// The page around the program: the address's options, the loading line, the
// canvas laid out at 4:3, the keys and clicks, the on-screen key pad, the
// tones, the screen's text for screen readers, the end of the run and the
// downloads of the printer's pages and of pictures (F12); the teacher's
// catalogue, links to a screen and the language switch; the service worker
// that keeps the site offline. The program (veldano.js, the web backend)
// calls Module.veldanoPage.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const screen = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const status = document.getElementById('status');
  const controls = document.getElementById('controls');
  const pad = document.getElementById('pad');
  const typing = document.getElementById('typing');
  const downloads = document.getElementById('downloads');
  const wasmBytes = Number(document.documentElement.dataset.wasmBytes) || 0;

  // What tests read: the program's key waits, its tones and its end.
  const probe = {
    waits: 0,           // key waits begun
    waiting: false,     // the program waits for a key now
    cursor: { col: 0, row: 0, visible: false },
    tones: [],          // [frequency, length in ms] as the headless backend logs them
    frames: 0,
    keyMs: null,        // the last key press, the last frame shown, the last key wait begun
    frameMs: null,
    waitMs: null,
    toneMs: null,       // the last tone begun
    framesSinceTone: 0, // frames shown after the last tone began
    firstFrameMs: null, // since navigation start
    titleMs: null,      // the first key wait: the title screen stands
    loadingMs: null,    // the loading line first showed bytes received
    received: 0,        // bytes of the program received
    downloads: [],      // names offered for download
    pictures: [],       // names of the pictures downloaded (F12)
    numbers: [],        // names of the numbers downloaded (Ctrl+F12)
    catalogue: null,    // where the program's catalogue came from: address, opened, server, builtin
    exitCode: null,
    aborted: false,
    loadError: null,    // the line that says why the program did not load
  };
  window.veldano = probe;

  // ---------------------------------------------------------------- the address's options

  // Every option of the address, read in one place:
  //   lang=en|pl (either case; else the browser's language), mono (=0 or
  //   =false: colour), quiet, video_mode=N, fault=NAME, scale=integer, pad=0|1,
  //   catalogue=NAME (a file of this site; empty: the built-in catalogue only),
  //   keys=SCRIPT (played at the start: a link to a screen).
  function readOptions(search, browserLanguage) {
    const params = new URLSearchParams(search);
    const flag = (name) => params.has(name) && !/^(0|false|no|off)$/i.test(params.get(name));
    const asked = (params.get('lang') || '').trim().toLowerCase();
    const known = asked === 'en' || asked === 'pl';
    const language = known ? asked : (browserLanguage || '').toLowerCase();
    return {
      english: language.startsWith('en'),
      unknownLang: asked !== '' && !known ? params.get('lang') : null,
      mono: flag('mono'),
      quiet: flag('quiet'),
      videoMode: params.get('video_mode'),
      fault: params.get('fault'),
      integerScale: (params.get('scale') || '').toLowerCase() === 'integer',
      pad: params.has('pad') ? flag('pad') : null,  // null: by the device
      catalogue: params.has('catalogue') ? params.get('catalogue').trim() : null,
      keys: params.has('keys') ? params.get('keys') : null,
    };
  }
  const options = readOptions(location.search, navigator.language);
  const english = options.english;
  const say = (pl, en) => (english ? en : pl);
  document.documentElement.lang = english ? 'en' : 'pl';

  // ---------------------------------------------------------------- notices

  // The notice over the picture: loading, a failed load, a killed program.
  function showNotice(text, error) {
    notice.textContent = text;
    notice.className = 'shown' + (error ? ' error' : '');
  }
  function hideNotice() { notice.className = ''; }

  // The line under the picture says what the page adds to the program.
  // A note stands once, however often its cause comes; a passing one (what
  // F12 or Ctrl+F12 could not do) goes at the program's next key wait.
  const notes = [];
  let passing = '';
  function showNotes() { status.textContent = [...notes, passing].filter(Boolean).join(' '); }
  function note(text) {
    if (!notes.includes(text)) notes.push(text);
    showNotes();
  }
  function passingNote(text) {
    passing = text;
    showNotes();
  }
  if (options.unknownLang !== null) {
    note(say('Nieznany jezyk "' + options.unknownLang + '" w adresie (lang=pl albo lang=en): uzyto jezyka przegladarki.',
             'Unknown language "' + options.unknownLang + '" in the address (lang=en or lang=pl): the browser\'s language is used.'));
  }

  // ---------------------------------------------------------------- the picture

  // The 4:3 monitor, as large as the room beside the page's other parts
  // allows, on whole device pixels; with ?scale=integer the largest whole
  // multiple of the screen's own pixels, for sharp projectors.
  function layout() {
    const area = screen.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const roomW = Math.floor(area.width * ratio), roomH = Math.floor(area.height * ratio);
    let w, h;
    if (options.integerScale) {
      const k = Math.max(1, Math.min(Math.floor(roomW / canvas.width), Math.floor(roomH / canvas.height)));
      w = k * canvas.width;
      h = k * canvas.height;
    } else {
      w = roomW;
      h = roomH;
      if (w * 3 > h * 4) w = Math.floor(h * 4 / 3); else h = Math.floor(w * 3 / 4);
    }
    const cssW = w / ratio, cssH = h / ratio;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    canvas.style.left = Math.round((area.width - cssW) / 2 * ratio) / ratio + 'px';
    canvas.style.top = Math.round((area.height - cssH) / 2 * ratio) / ratio + 'px';
    notice.style.setProperty('--notice-size', Math.max(12, Math.min(28, cssW / 36)) + 'px');
  }
  // Whatever changes the room (the window, the download line, the key pad,
  // full screen) lays the picture out again.
  new ResizeObserver(layout).observe(screen);
  window.addEventListener('resize', layout);
  layout();

  function show(rgba, width, height, cursor) {
    probe.cursor = cursor;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      if (options.integerScale) layout();
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    probe.frames++;
    probe.framesSinceTone++;
    probe.frameMs = performance.now();
    if (probe.firstFrameMs === null) {
      probe.firstFrameMs = performance.now();
      hideNotice();
    }
  }

  // The address shown by Link to this screen, dropped at a key wait after a
  // key or a click, when the screen may be another.
  let linkOutdated = () => {};
  let inputs = 0;  // keys and clicks of the person, the key pad's too
  function waiting(on) {
    probe.waiting = on;
    if (!on) return;
    if (passing && probe.exitCode === null) passingNote('');
    linkOutdated();
    probe.waits++;
    probe.waitMs = performance.now();
    if (probe.titleMs === null) probe.titleMs = performance.now();
  }

  // ---------------------------------------------------------------- the screen's text

  // The screen as text for screen readers: the whole of it in a hidden
  // block beside the canvas, and in the live region what changed since the
  // last key wait, then the row under the bar (where the cursor stands).
  const screenText = document.getElementById('screen-text');
  const announce = document.getElementById('announce');
  let shownLines = [], shownGraphics = null;
  function tellScreenText(text, graphics, cursorRow) {
    const lines = text.split('\n').map((l) => l.trimEnd());
    while (lines.length && lines[lines.length - 1] === '') lines.pop();
    let news;
    if (graphics) {
      const before = new Set(graphics === shownGraphics ? shownLines : []);
      news = lines.filter((l) => l.trim() && !before.has(l));
    } else {
      news = graphics === shownGraphics ? lines.filter((l, i) => l !== shownLines[i]) : lines;
      const under = lines[cursorRow - 1];
      if (under && under.trim() && !news.includes(under)) news.push(under);
    }
    shownLines = lines;
    shownGraphics = graphics;
    screenText.textContent = lines.join('\n');
    const told = news.map((l) => l.replace(/[\u2500-\u259f]+/g, ' ').trim()).filter(Boolean).join('\n');
    if (told) announce.textContent = told;
  }

  // ---------------------------------------------------------------- the speaker

  // Browsers start sound only after a user's gesture: the first key press or tap.
  let audio = null, oscillator = null, gain = null, frequency = 0;
  function startAudio() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    tone(frequency);
  }
  let used = false;  // a key or a tap since the page came
  window.addEventListener('pointerdown', () => { used = true; startAudio(); }, { capture: true });

  function tone(hz) {
    frequency = hz;
    if (hz > 0) {
      probe.toneMs = performance.now();
      probe.framesSinceTone = 0;
    }
    if (!audio) return;
    const now = audio.currentTime;
    if (hz > 0) oscillator.frequency.setValueAtTime(hz, now);
    gain.gain.setValueAtTime(hz > 0 ? 0.08 : 0, now);
  }

  function toneHeard(hz, ms) { probe.tones.push([hz, ms]); }

  // ---------------------------------------------------------------- keys

  // Runs before the program's own key handler (both listen on the window,
  // this one first). Enter and Space on a focused link or button are the
  // link's or the button's and never reach the program. (The program leaves
  // Meta combinations, F11 and Tab to the browser by itself.)
  function isControl(element) {
    return element && element !== typing && element.matches && element.matches('a[href], button, input, select, textarea');
  }
  window.addEventListener('keydown', (event) => {
    inputs++;
    probe.keyMs = performance.now();
    used = true;
    startAudio();
    if (event.target && event.target.id === 'link') {
      // The address of a link is text to select and copy: the field keeps the
      // keys that do that; Esc gives the keys back, a function key goes on to the program.
      if (event.key === 'Escape') {
        canvas.focus({ preventScroll: true });
        event.stopImmediatePropagation();
      } else if (/^F\d+$/.test(event.key)) {
        canvas.focus({ preventScroll: true });
      } else if (event.key !== 'Tab') {
        event.stopImmediatePropagation();
      }
    } else if (isControl(event.target) && (event.key === 'Enter' || event.key === ' ')) {
      event.stopImmediatePropagation();
    }
  }, { capture: true });

  // A key for the program from the key pad, the device's keyboard or the
  // picture buttons: it goes the way of a typed key.
  function sendKey(key, code, modifiers) {
    canvas.dispatchEvent(new KeyboardEvent('keydown', { key: key, code: code || '', bubbles: true, cancelable: true,
                                                        ...modifiers }));
  }

  // The device's keyboard: a hidden text field takes its characters. Where
  // it sends real key events the program's handler takes them first; what
  // arrives only as text (Android's keyboards) is sent here as keys.
  typing.addEventListener('input', (event) => {
    const text = event.data || typing.value;
    typing.value = '';
    for (const ch of text || '') if (ch >= ' ' && ch <= '~') sendKey(ch);
  });

  // ---------------------------------------------------------------- clicks

  // A click or a tap on the picture is a click at a text cell (a graphics
  // screen's 80ths and 25ths likewise); it gives the picture the focus.
  canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary || event.button !== 0) return;
    inputs++;
    canvas.focus({ preventScroll: true });
    const box = canvas.getBoundingClientRect();
    const col = Math.floor((event.clientX - box.left) / box.width * 80) + 1;
    const row = Math.floor((event.clientY - box.top) / box.height * 25) + 1;
    if (col < 1 || col > 80 || row < 1 || row > 25 || !window.Module._veldano_click) return;
    event.preventDefault();
    window.Module._veldano_click(col, row);
  });

  // ---------------------------------------------------------------- the key pad

  // label     key           code          name read out (pl, en)
  const padKeys = [
    ['Esc',    'Escape',     'Escape',     'Esc', 'Esc'],
    ['\u25b2', 'ArrowUp',    'ArrowUp',    'Strzalka w gore', 'Up arrow'],
    ['Enter',  'Enter',      'Enter',      'Enter', 'Enter'],
    ['F1',     'F1',         'F1',         'F1 - pomoc', 'F1 - help'],
    ['PgUp',   'PageUp',     'PageUp',     'PgUp - strona poprzednia', 'PgUp - previous page'],
    ['D',      'd',          'KeyD',       'D - druk', 'D - print'],
    ['\u25c0', 'ArrowLeft',  'ArrowLeft',  'Strzalka w lewo', 'Left arrow'],
    ['\u25bc', 'ArrowDown',  'ArrowDown',  'Strzalka w dol', 'Down arrow'],
    ['\u25b6', 'ArrowRight', 'ArrowRight', 'Strzalka w prawo', 'Right arrow'],
    ['Space',  ' ',          'Space',      'Space - spacja', 'Space'],
    ['PgDn',   'PageDown',   'PageDown',   'PgDn - strona nastepna', 'PgDn - next page'],
  ];
  for (const [label, key, code, pl, en] of padKeys) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.dataset.key = key;
    button.setAttribute('aria-label', say(pl, en));
    // The focus stays on the picture: a tap on the pad is a key press, no more.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => sendKey(key, code));
    pad.appendChild(button);
  }
  const keyboardButton = document.createElement('button');
  keyboardButton.type = 'button';
  keyboardButton.textContent = 'abc';
  keyboardButton.dataset.key = 'keyboard';
  keyboardButton.setAttribute('aria-label', say('Klawiatura urzadzenia: klawisze liter', 'The device\'s keyboard: letter keys'));
  keyboardButton.addEventListener('click', () => typing.focus());
  pad.appendChild(keyboardButton);

  // The page's own buttons stand in one row under the picture.
  function addControl(id, label, title, act) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = id;
    button.textContent = label;
    if (title) button.title = title;
    button.addEventListener('click', (event) => {
      act(event);
      // After a click or a tap the keys are the program's again; Tab and Enter keep the focus here.
      if (event.detail > 0 && document.activeElement === button) canvas.focus({ preventScroll: true });
    });
    controls.appendChild(button);
    return button;
  }
  // Shown by itself on a touch screen; the button shows and hides it anywhere.
  const touch = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  const padToggle = addControl('pad-toggle', say('Klawisze', 'Keys'), say('Klawisze na ekranie', 'On-screen keys'), () => {
    setPad(!document.body.classList.contains('pad'));
  });
  function setPad(on) {
    document.body.classList.toggle('pad', on);
    padToggle.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  setPad(options.pad === null ? touch : options.pad);

  // F12, Shift+F12 and Ctrl+F12 where there are no such keys: the picture
  // button shows three in place of the other buttons, each sending its key.
  const pictureButton = addControl('picture-button', say('Obraz', 'Picture'),
                                   say('Obraz ekranu albo jego liczby do pobrania', 'The screen\'s picture or numbers to download'),
                                   () => setPictureMenu(!controls.classList.contains('pictures')));
  pictureButton.setAttribute('aria-expanded', 'false');
  function setPictureMenu(on) {
    controls.classList.toggle('pictures', on);
    pictureButton.setAttribute('aria-expanded', on ? 'true' : 'false');
  }
  // id                 label (pl, en)                            shift  ctrl   key
  const pictureKeys = [
    ['picture-screen',  'Obraz ekranu',    'Screen picture',      false, false, 'F12'],
    ['picture-paper',   'Obraz na papier', 'Paper picture',       true,  false, 'Shift+F12'],
    ['picture-numbers', 'Liczby (CSV)',    'Numbers (CSV)',       false, true,  'Ctrl+F12'],
  ];
  for (const [id, pl, en, shiftKey, ctrlKey, keyName] of pictureKeys) {
    const item = addControl(id, say(pl, en), keyName, (event) => {
      sendKey('F12', 'F12', { shiftKey, ctrlKey });
      setPictureMenu(false);
      // The item is gone: a tap gives the keys back to the program, Enter stays on the picture button.
      if (event.detail > 0) canvas.focus({ preventScroll: true });
      else pictureButton.focus({ preventScroll: true });
    });
    item.classList.add('picture-item');
    item.setAttribute('aria-keyshortcuts', keyName.replace('Ctrl', 'Control'));
  }

  // A link whose keys themselves ended the program would end it again at
  // once: then it starts at the title.
  const restart = addControl('restart', say('Uruchom ponownie', 'Start again'), null, () => {
    if (probe.titleMs === null && options.keys !== null) location.assign(addressWith({ keys: null }));
    else location.reload();
  });
  restart.hidden = true;

  if (english) {
    document.getElementById('help').textContent = 'Arrows, Enter, Esc - menu \u00a0 F1 - help \u00a0 ' +
      'Space, Enter - steps \u00a0 D - print \u00a0 Alt+G - sound \u00a0 Alt+Enter - full screen';
    canvas.setAttribute('aria-label', 'VELDANO program screen');
    pad.setAttribute('aria-label', 'Program keys');
    typing.setAttribute('aria-label', 'Keyboard');
  }

  // ---------------------------------------------------------------- full screen

  function fullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    document.documentElement.requestFullscreen().then(() => {
      // Esc stays the program's key, where the browser allows it.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    }).catch(() => {});
  }
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  });

  // ---------------------------------------------------------------- printing

  let printed = 0;
  const untaken = new Set();  // the dumps of which neither file has been downloaded
  function offer(name, bytes, type, dump) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    link.textContent = name;
    link.addEventListener('click', () => untaken.delete(dump));
    // The newest first: a long line hides the oldest.
    downloads.insertBefore(link, downloads.firstChild);
    probe.downloads.push(name);
  }
  // A screen dump has been printed: its printer bytes and the page they print.
  function dumped(prn, png) {
    printed++;
    untaken.add(printed);
    if (png) offer('veldano-' + printed + '.png', png, 'image/png', printed);
    offer('veldano-' + printed + '.prn', prn, 'application/octet-stream', printed);
  }
  // The printouts live in the page alone: leaving it (a reload, the language,
  // Start again, a catalogue) before one is downloaded asks first.
  window.addEventListener('beforeunload', (event) => {
    if (untaken.size === 0) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // ---------------------------------------------------------------- pictures

  function downloadNow(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // F12: the picture of the screen as the desktop's F12 saves it, named as
  // there, downloaded at once.
  function pictureTaken(name, png) {
    downloadNow(name, png, 'image/png');
    probe.pictures.push(name);
  }

  // Ctrl+F12: the numbers of the screen as CSV, named as the desktop names
  // them, downloaded at once.
  function numbersTaken(name, csv) {
    downloadNow(name, csv, 'text/csv');
    probe.numbers.push(name);
  }

  // What the program could not do as the page asked, in one line.
  function programNote(kind, text) {
    if (kind === 'numbers') {
      passingNote(say('Ten ekran nie pokazuje liczb.', 'This screen shows no numbers.'));
    } else if (kind === 'keys') {
      note(say('Adres: keys= nie do odtworzenia (' + text + '); program zaczyna od ekranu tytulowego.',
               'Address: keys= cannot be played (' + text + '); the program starts at the title screen.'));
    } else {
      passingNote(say('Obraz ekranu nie powstal: ' + text, 'The picture of the screen was not made: ' + text));
    }
  }

  // ---------------------------------------------------------------- the teacher's catalogue

  // The program reads a catalogue at its start as the desktop reads its
  // default file (a broken one is shown in its message window): the first of
  // ?catalogue=NAME, a file of this site (empty: the built-in catalogue
  // only); a file opened in this browser, kept until "Forget catalogue";
  // catalogue.txt beside the page.
  const catalogueLimit = 1 << 20;  // the program's own; one byte more and it says the file is too large
  const keptKey = 'veldano-catalogue';

  // The browser's storage for every visit, else (blocked, full, a private
  // window) the tab's own; either may be refused outright.
  function storages() {
    const found = [];
    for (const name of ['localStorage', 'sessionStorage']) {
      try { if (window[name]) found.push({ storage: window[name], tabOnly: name === 'sessionStorage' }); } catch (e) { /* refused */ }
    }
    return found;
  }
  function keptCatalogue() {
    for (const { storage, tabOnly } of storages()) {
      try {
        const kept = JSON.parse(storage.getItem(keptKey) || 'null');
        if (kept && typeof kept.name === 'string' && typeof kept.text === 'string') return { name: kept.name, text: kept.text, tabOnly };
      } catch (e) { /* unreadable */ }
    }
    return null;
  }
  // A catalogue is printable ASCII: bytes are kept one to a character.
  function bytesOf(text) { return Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff); }
  function textOf(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return text;
  }
  // The name the program's message names the file by: its own, plain.
  function plainName(name) {
    const base = (name.split(/[\\/]/).pop() || '').replace(/[^A-Za-z0-9._-]/g, '_').slice(0, 64);
    return base && base[0] !== '.' ? base : 'catalogue.txt';
  }

  // The first catalogueLimit + 1 bytes of a response: enough for the program
  // to tell a file that is too large.
  async function limitedBytes(response) {
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    while (size <= catalogueLimit) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
    }
    reader.cancel().catch(() => {});
    const bytes = new Uint8Array(Math.min(size, catalogueLimit + 1));
    let at = 0;
    for (const part of parts) {
      const piece = part.subarray(0, bytes.length - at);
      bytes.set(piece, at);
      at += piece.length;
    }
    return bytes;
  }
  // { bytes } of a file of this site, or { status } (an HTTP status, or 0
  // when nothing came).
  async function fetchCatalogue(url) {
    try {
      const response = await fetch(url, { credentials: 'same-origin', mode: 'same-origin', cache: 'no-cache' });
      if (!response.ok) return { status: response.status };
      return { bytes: await limitedBytes(response), kept: response.headers.get('X-Veldano-Kept') === '1' };
    } catch (e) {
      return { status: 0 };
    }
  }

  async function findCatalogue() {
    if (options.catalogue === '') return { kind: 'builtin' };
    if (options.catalogue !== null) {
      let url = null;
      try { url = new URL(options.catalogue, location.href); } catch (e) { url = null; }
      if (!url || url.origin !== location.origin || !/^https?:$/.test(url.protocol)) {
        note(say('Adres: catalogue=' + options.catalogue + ' nie jest plikiem tej strony.',
                 'Address: catalogue=' + options.catalogue + ' is not a file of this site.'));
      } else {
        const got = await fetchCatalogue(url);
        if (got.bytes) return { kind: 'address', name: plainName(url.pathname), bytes: got.bytes, url, kept: got.kept };
        note(say('Adres: katalogu ' + options.catalogue + ' nie ma na serwerze' + (got.status ? ' (HTTP ' + got.status + ').' : '.'),
                 'Address: the catalogue ' + options.catalogue + ' is not on the server' + (got.status ? ' (HTTP ' + got.status + ').' : '.')));
      }
    }
    const kept = keptCatalogue();
    if (kept) {
      if (kept.tabOnly)
        note(say('Katalog ' + plainName(kept.name) + ' zostaje tylko w tej karcie: przegladarka nie przechowuje plikow tej strony na kolejne wizyty.',
                 'The catalogue ' + plainName(kept.name) + ' stays in this tab only: the browser keeps no files of this page for later visits.'));
      return { kind: 'opened', name: plainName(kept.name), bytes: bytesOf(kept.text) };
    }
    // Beside the page: a 404 (no catalogue on this server) is no news.
    const beside = new URL('catalogue.txt', location.href);
    const got = await fetchCatalogue(beside);
    if (got.bytes) return { kind: 'server', name: 'catalogue.txt', bytes: got.bytes, url: beside, kept: got.kept };
    if (got.status !== 0 && got.status !== 404)
      note(say('catalogue.txt: serwer odmowil (HTTP ' + got.status + ').', 'catalogue.txt: the server refused it (HTTP ' + got.status + ').'));
    return { kind: 'builtin' };
  }
  const catalogueFound = findCatalogue();
  catalogueFound.then((found) => {
    probe.catalogue = found.kind;
    if (found.kept)
      note(say('Bez sieci: katalog ' + found.name + ' z ostatniej wizyty.', 'Offline: the catalogue ' + found.name + ' as kept at the last visit.'));
    forgetButton.hidden = keptCatalogue() === null;
  });

  // The page's address with some options changed (null: left out).
  function addressWith(changes) {
    const url = new URL(location.href);
    for (const [name, value] of Object.entries(changes)) {
      if (value === null) url.searchParams.delete(name);
      else url.searchParams.set(name, value);
    }
    return url.href;
  }

  // A file from the user's disk becomes this browser's catalogue: the
  // program starts again with it (an address's catalogue= would win over it).
  async function openCatalogue(file) {
    if (!file) return;
    const bytes = new Uint8Array(await file.slice(0, catalogueLimit + 1).arrayBuffer());
    const kept = JSON.stringify({ name: file.name, text: textOf(bytes) });
    let where = null;
    for (const { storage } of storages()) {
      try {
        // An older file goes first: the new one may not fit beside it, and must not lose to it.
        storage.removeItem(keptKey);
        storage.setItem(keptKey, kept);
        where = storage;
        break;
      } catch (e) { /* blocked or full: the next one */ }
    }
    if (where === null) {
      note(say('Przegladarka nie przechowuje plikow tej strony (jej pamiec jest zablokowana albo pelna): katalogu ' + file.name +
               ' nie da sie tu otworzyc. Polozony na serwerze jako catalogue.txt (albo nazwany w catalogue=) trafi do kazdego.',
               'The browser keeps no files of this page (its storage is blocked or full): the catalogue ' + file.name +
               ' cannot be opened here. On the server as catalogue.txt (or named by catalogue=) it reaches everyone.'));
      return;
    }
    location.assign(addressWith({ catalogue: null, keys: null }));
  }
  function forgetCatalogue() {
    for (const { storage } of storages()) {
      try { storage.removeItem(keptKey); } catch (e) { /* nothing kept */ }
    }
    location.assign(addressWith({ keys: null }));
  }

  const cataloguePicker = document.createElement('input');
  cataloguePicker.type = 'file';
  cataloguePicker.accept = '.txt,text/plain';
  cataloguePicker.id = 'catalogue-file';
  cataloguePicker.hidden = true;
  cataloguePicker.addEventListener('change', () => openCatalogue(cataloguePicker.files[0]));
  controls.appendChild(cataloguePicker);
  addControl('catalogue-open', say('Otworz katalog...', 'Open catalogue\u2026'),
             say('Wlasne zagadnienia i metody z pliku (mozna go tez upuscic na strone)',
                 'Your own problems and methods from a file (or drop it on the page)'),
             () => cataloguePicker.click());
  const forgetButton = addControl('catalogue-forget', say('Zapomnij katalog', 'Forget catalogue'), null, forgetCatalogue);
  forgetButton.hidden = true;

  const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    openCatalogue(event.dataTransfer.files[0]);
  });

  // ---------------------------------------------------------------- links to a screen

  // The program writes the keys that lead from the title to the screen it
  // shows (arrows, Enter, Space, Esc and PgDn: the same in either language);
  // the address plays them at the start.
  function screenKeys() {
    if (probe.exitCode !== null || !window.Module._veldano_screen_keys) return '';
    return UTF8ToString(window.Module._veldano_screen_keys());
  }
  // The address of this screen for another browser: the keys, the language,
  // mono and where the catalogue came from.
  async function screenAddress() {
    const found = await catalogueFound;
    const link = new URL(location.pathname, location.href);
    link.searchParams.set('lang', english ? 'en' : 'pl');
    if (options.mono) link.searchParams.set('mono', '1');
    if (found.kind === 'address') link.searchParams.set('catalogue', options.catalogue);
    if (found.kind === 'server') link.searchParams.set('catalogue', 'catalogue.txt');
    if (found.kind === 'builtin') link.searchParams.set('catalogue', '');
    const keys = screenKeys();
    if (keys) link.searchParams.set('keys', keys);
    return { address: link.href, opened: found.kind === 'opened' };
  }

  const linkField = document.createElement('input');
  linkField.id = 'link';
  linkField.type = 'text';
  linkField.readOnly = true;
  linkField.hidden = true;
  linkField.setAttribute('aria-label', say('Adres tego ekranu', 'The address of this screen'));
  const linkNote = document.createElement('span');
  linkNote.id = 'link-note';
  status.before(linkField, linkNote);
  let linkInputs = 0;
  linkOutdated = () => {
    if (linkField.hidden || inputs === linkInputs) return;
    if (document.activeElement === linkField) canvas.focus({ preventScroll: true });
    linkField.hidden = true;
    linkField.value = '';
    linkNote.textContent = '';
  };
  addControl('link-button', say('Link do tego ekranu', 'Link to this screen'), null, async (event) => {
    const { address, opened } = await screenAddress();
    linkInputs = inputs;
    linkField.value = address;
    linkField.hidden = false;
    // After a click or a tap the keys stay the program's (the address is on
    // the clipboard, or a tap away in the field); after Enter the field has them.
    if (event.detail === 0) {
      linkField.focus();
      linkField.select();
    }
    const notes = [];
    if (opened) {
      notes.push(say('Katalog otwarty w tej przegladarce nie idzie z linkiem: polozony na serwerze jako catalogue.txt (albo nazwany w catalogue=) trafi do kazdego.',
                     'The catalogue opened in this browser does not go with the link: on the server as catalogue.txt (or named by catalogue=) it reaches everyone.'));
    }
    linkNote.textContent = notes.join(' ');
    // The clipboard is there over HTTPS and on this machine only.
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(address).then(() => {
        linkNote.textContent = [say('Skopiowano do schowka.', 'Copied to the clipboard.'), ...notes].join(' ');
      }, () => {});
    }
  });
  // The other language on the same screen: the page again with the keys of this one.
  addControl('language', english ? 'PL' : 'EN', english ? 'Polski' : 'English', () => {
    location.assign(addressWith({ lang: english ? 'pl' : 'en', keys: screenKeys() || null }));
  });

  // ---------------------------------------------------------------- loading

  // What stops a load, with its usual fix, in one line.
  function loadFailed(file, why) {
    if (probe.loadError !== null) return;
    probe.loadError = file + ': ' + why;
    showNotice(probe.loadError, true);
  }
  const copyFix = say('Skopiuj na serwer caly folder build-web/site/.', 'Copy the whole folder build-web/site/ to the server.');
  function httpFailure(file, response) {
    const code = 'HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : '');
    if (response.status === 404) loadFailed(file, say('nie ma go na serwerze (' + code + '). ', 'not on the server (' + code + '). ') + copyFix);
    else loadFailed(file, say('serwer odmowil (' + code + '). Sprawdz jego dziennik bledow.',
                              'the server refused it (' + code + '). See its error log.'));
  }
  function networkFailure(file) {
    loadFailed(file, say('nie dotarl (brak polaczenia z serwerem). Sprawdz siec i odswiez strone.',
                         'did not arrive (no connection to the server). Check the network and reload the page.'));
  }

  function kilobytes(n) { return Math.round(n / 1024) + ' KB'; }
  function showProgress() {
    if (probe.firstFrameMs !== null || probe.loadError !== null) return;
    if (probe.loadingMs === null && probe.received > 0) probe.loadingMs = performance.now();
    const total = wasmBytes > 0 ? say(' z ', ' of ') + kilobytes(wasmBytes) : '';
    showNotice(say('Ladowanie programu VELDANO: ', 'Loading VELDANO: ') + kilobytes(probe.received) + total);
  }
  showProgress();

  // The program's bytes, counted as they arrive (after any compression the
  // server applied, so against the size of the file itself) and compiled
  // while they do. The page names their type itself: a server that sends
  // .wasm under another one costs nothing.
  async function instantiateProgram(imports) {
    let response;
    try {
      response = await fetch('veldano.wasm', { credentials: 'same-origin' });
    } catch (e) {
      networkFailure('veldano.wasm');
      throw e;
    }
    if (!response.ok) {
      httpFailure('veldano.wasm', response);
      throw new Error('veldano.wasm: HTTP ' + response.status);
    }
    const counter = new TransformStream({
      transform(chunk, controller) {
        probe.received += chunk.length;
        showProgress();
        controller.enqueue(chunk);
      },
    });
    const counted = new Response(response.body.pipeThrough(counter), { headers: { 'Content-Type': 'application/wasm' } });
    if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(counted, imports);
    return WebAssembly.instantiate(await counted.arrayBuffer(), imports);
  }

  // ---------------------------------------------------------------- the program

  const args = ['--printer', '/veldano.prn', '--lang', english ? 'en' : 'pl'];
  if (options.quiet) args.push('--quiet');
  if (options.keys !== null && options.keys.trim() !== '') args.push('--keys', options.keys);
  if (options.mono) args.push('/m');
  const env = {};
  if (options.videoMode !== null) env.VELDANO_VIDEO_MODE = options.videoMode;
  if (options.fault !== null) env.VELDANO_FAULT = options.fault;

  // A fault the program could not report kills the instance: say so.
  function aborted() {
    if (probe.loadError !== null) return;
    probe.aborted = true;
    showNotice(say('Program przerwal dzialanie na bledzie, ktorego nie mogl zglosic.',
                   'The program stopped on an error it could not report.'), true);
    restart.hidden = false;
  }
  // exit() unwinds the program with an ExitStatus; after a key wait that
  // unwinding ends in a promise of the wait, which is no error. Anything else
  // arriving there (a trap of the WebAssembly machine) ended the program.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
    else if (probe.exitCode === null) aborted();
  });
  window.addEventListener('error', (event) => {
    if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
    else if (probe.exitCode === null && event.error) aborted();
  });

  window.Module = {
    arguments: args,
    thisProgram: '/veldano',
    canvas: canvas,
    preRun: [function () {
      Object.assign(ENV, env);
      // The program starts once its catalogue is in place, in a folder of its own.
      addRunDependency('catalogue');
      catalogueFound.then((found) => {
        if (found.bytes) {
          FS.mkdir('/lesson');
          FS.writeFile('/lesson/' + found.name, found.bytes);
          FS.chdir('/lesson');
          ENV.VELDANO_CATALOGUE = found.name;
        }
        removeRunDependency('catalogue');
      });
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The program's bytes come from the page's own fetch, which counts them.
    instantiateWasm: function (imports, done) {
      instantiateProgram(imports)
        .then((result) => done(result.instance, result.module))
        .catch(() => { if (probe.loadError === null) loadFailed('veldano.wasm', say('nie jest programem WebAssembly. ', 'is no WebAssembly program. ') + copyFix); });
      return {};
    },
    onExit: function (code) {
      probe.exitCode = code;
      status.textContent = say('Program zakonczyl dzialanie.', 'The program has ended.');
      restart.hidden = false;
      restart.focus();
    },
    onAbort: aborted,
    veldanoPage: { show: show, waiting: waiting, tone: tone, toneHeard: toneHeard, fullscreen: fullscreen,
                   dumped: dumped, screenText: tellScreenText, picture: pictureTaken, numbers: numbersTaken, note: programNote },
  };

  // Browsers load no WebAssembly from file://: say what to do instead.
  if (location.protocol === 'file:') {
    loadFailed('veldano.wasm', say('przegladarki nie laduja programu z pliku (file://). Udostepnij folder przez HTTP: ' +
                                   'bash scripts/web.sh albo python3 -m http.server w nim.',
                                   'browsers load no program from a file (file://). Serve the folder over HTTP: ' +
                                   'bash scripts/web.sh, or python3 -m http.server in it.'));
    return;
  }

  const script = document.createElement('script');
  script.src = 'veldano.js';
  // A script that fails tells no reason: ask the server for it.
  script.onerror = () => {
    fetch('veldano.js', { method: 'HEAD' }).then((r) => (r.ok ? networkFailure('veldano.js') : httpFailure('veldano.js', r)),
                                                () => networkFailure('veldano.js'));
  };
  document.body.appendChild(script);
  canvas.focus({ preventScroll: true });

  // ---------------------------------------------------------------- offline

  // The site keeps itself for the next visit without a network, where the
  // browser allows a service worker: over HTTPS, or from this machine.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    // A page that came from the cache of an older build is replaced by the
    // new one as soon as that takes over, unless someone has begun to use it.
    const cached = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (cached && !used && untaken.size === 0 && probe.exitCode === null) location.reload();
      // The first visit's catalogue came before the worker: fetched once more
      // through it, so that the worker keeps a copy for a visit offline.
      if (!cached) catalogueFound.then((found) => { if (found.url) fetchCatalogue(found.url); });
    });
    navigator.serviceWorker.register('sw.js').catch(() => {});
  } else {
    note(say('Bez HTTPS strona nie bedzie dzialac bez sieci.', 'Without HTTPS this page will not work offline.'));
  }
})();
