// The page around the program: the canvas at 4:3, the keys, the tones, the
// end of the run, and the downloads of the printer's pages. The program
// (veldano.js, the web backend) calls Module.veldanoPage.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');
  const overlay = document.getElementById('overlay');
  const downloads = document.getElementById('downloads');
  const params = new URLSearchParams(location.search);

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
    firstFrameMs: null, // since navigation start
    titleMs: null,      // the first key wait: the title screen stands
    downloads: [],      // names offered for download
    exitCode: null,
    aborted: false,
  };
  window.veldano = probe;

  // ---------------------------------------------------------------- the picture

  // The 4:3 monitor, as large as the window allows, on whole device pixels.
  function layout() {
    const area = document.getElementById('screen').getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    let w = Math.floor(area.width * ratio), h = Math.floor(area.height * ratio);
    if (w * 3 > h * 4) w = Math.floor(h * 4 / 3); else h = Math.floor(w * 3 / 4);
    canvas.style.width = (w / ratio) + 'px';
    canvas.style.height = (h / ratio) + 'px';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();

  function show(rgba, width, height, cursor) {
    probe.cursor = cursor;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    probe.frames++;
    probe.frameMs = performance.now();
    if (probe.firstFrameMs === null) probe.firstFrameMs = performance.now();
  }

  function waiting(on) {
    probe.waiting = on;
    if (!on) return;
    probe.waits++;
    probe.waitMs = performance.now();
    if (probe.titleMs === null) probe.titleMs = performance.now();
  }

  // ---------------------------------------------------------------- the speaker

  // Browsers start sound only after a user's gesture: the first key press.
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
  window.addEventListener('keydown', () => { probe.keyMs = performance.now(); startAudio(); }, { capture: true });

  function tone(hz) {
    frequency = hz;
    if (hz > 0) probe.toneMs = performance.now();
    if (!audio) return;
    const now = audio.currentTime;
    if (hz > 0) oscillator.frequency.setValueAtTime(hz, now);
    gain.gain.setValueAtTime(hz > 0 ? 0.08 : 0, now);
  }

  function toneHeard(hz, ms) { probe.tones.push([hz, ms]); }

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
  function offer(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    link.textContent = name;
    // The newest first: a long line hides the oldest.
    downloads.insertBefore(link, downloads.firstChild);
    probe.downloads.push(name);
  }
  // A screen dump has been printed: its printer bytes and the page they print.
  function dumped(prn, png) {
    printed++;
    if (png) offer('veldano-' + printed + '.png', png, 'image/png');
    offer('veldano-' + printed + '.prn', prn, 'application/octet-stream');
  }

  // ---------------------------------------------------------------- the program

  const args = ['--printer', '/veldano.prn'];
  if (params.has('mono')) args.push('/m');
  // The language as the desktop takes it from the locale: ?lang=en|pl, else
  // the browser's own language, English for en*.
  const language = params.get('lang') || navigator.language || '';
  const english = language === 'en' || (language !== 'pl' && language.startsWith('en'));
  args.push('--lang', english ? 'en' : 'pl');
  document.documentElement.lang = english ? 'en' : 'pl';
  if (english) {
    document.getElementById('help').firstChild.textContent = 'Arrows, Enter, Esc - menu \u00a0 F1 - help \u00a0 ' +
      'Space, Enter - steps \u00a0 D - print \u00a0 Alt+G - sound \u00a0 Alt+Enter - full screen';
  }
  const env = {};
  if (params.has('video_mode')) env.VELDANO_VIDEO_MODE = params.get('video_mode');
  if (params.has('fault')) env.VELDANO_FAULT = params.get('fault');

  // A fault the program could not report kills the instance: say so.
  function aborted() {
    probe.aborted = true;
    overlay.textContent = english ? 'The program stopped on an error it could not report. ' +
      'Reload the page to start it again.' : 'Program przerwal dzialanie na bledzie, ktorego nie mogl zglosic. ' +
      'Odswiez strone, aby uruchomic go ponownie.';
    overlay.style.display = 'flex';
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
    else if (probe.exitCode === null) aborted();
  });

  // Browsers load no WebAssembly from file://: say what to do instead.
  if (location.protocol === 'file:') {
    status.textContent = english ? 'Browsers do not load this program from a file: serve the folder over HTTP ' +
      '(bash scripts/web.sh, or python3 -m http.server in it).' : 'Przegladarki nie laduja programu z pliku: ' +
      'udostepnij folder przez HTTP (bash scripts/web.sh albo python3 -m http.server w nim).';
  }

  window.Module = {
    arguments: args,
    thisProgram: '/veldano',
    canvas: canvas,
    preRun: [function () { Object.assign(ENV, env); }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onExit: function (code) {
      probe.exitCode = code;
      status.textContent = english ? 'The program has ended. Reload the page to start it again.'
                                   : 'Program zakonczyl dzialanie. Odswiez strone, aby uruchomic go ponownie.';
    },
    onAbort: aborted,
    veldanoPage: { show: show, waiting: waiting, tone: tone, toneHeard: toneHeard, fullscreen: fullscreen,
                   dumped: dumped },
  };
})();
