// The web build in headless Chromium: real key events on the page, the
// canvas read at the program's own key waits and compared pixel for pixel
// with the headless backend of the same wasm build under node, for the same
// keys. Also the page's tones, downloads and end of the program.
//
//   node web_test.mjs SITE_DIR NODE_PROGRAM [--only NAME]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { scenarios } from './scenarios.mjs';
import { openSite, serve } from './site.mjs';

const [siteDir, nodeArgument] = process.argv.slice(2);
// Absolute: some runs start in a folder of their own.
const nodeProgram = nodeArgument && path.resolve(nodeArgument);
// veldano-print of the same build, beside the program.
const printProgram = nodeProgram && path.join(path.dirname(nodeProgram), 'veldano-print-node.js');
// The desktop program, where there is one, for the pictures both must make alike.
const nativeProgram = process.env.VELDANO_NATIVE_PROGRAM ? path.resolve(process.env.VELDANO_NATIVE_PROGRAM) : null;
const only = process.argv.includes('--only') ? process.argv[process.argv.indexOf('--only') + 1] : null;
if (!siteDir || !nodeProgram) {
  console.error('usage: node web_test.mjs SITE_DIR NODE_PROGRAM [--only NAME]');
  process.exit(2);
}

// ---------------------------------------------------------------- the headless reference

// Our own PNG files only: 8-bit palette, filter 0 on every row.
function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8, width = 0, height = 0;
  const idat = [];
  const chunks = {};
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    chunks[type] = body;
    if (type === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); }
    if (type === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const indices = Buffer.alloc(width * height);
  for (let y = 0; y < height; y++) raw.copy(indices, y * width, y * (width + 1) + 1, (y + 1) * (width + 1));
  return { width, height, indices, palette: chunks.PLTE };
}

function headlessRun(scenario, dir) {
  const env = { ...process.env, ...scenario.env };
  for (const name of ['VELDANO_LANG', 'LC_ALL', 'LC_MESSAGES', 'LANG']) if (!(scenario.env || {})[name]) delete env[name];
  const args = ['--no-experimental-fetch', nodeProgram, '--headless', '--keys', scenario.keys, '--snapshot-dir', dir,
                '--printer', path.join(dir, 'printer.prn'), ...(scenario.args || [])];
  const run = spawnSync('node', args, { env, encoding: 'utf8', cwd: scenario.cwd });
  const shots = fs.readdirSync(dir).filter((f) => f.endsWith('.png')).sort().map((f) => ({
    picture: readPng(path.join(dir, f)),
    text: fs.readFileSync(path.join(dir, f.replace('.png', '.txt')), 'utf8'),
  }));
  const tones = [];
  for (const shot of shots) {
    const line = shot.text.split('\n').find((l) => l.startsWith('tones'));
    for (const t of line.split(' ').slice(1)) tones.push(t.split(':').map(Number));
  }
  return { code: run.status, stderr: run.stderr, shots, tones };
}

// ---------------------------------------------------------------- the page

const pageKeys = {
  enter: 'Enter', esc: 'Escape', space: ' ', tab: 'Tab', backspace: 'Backspace', up: 'ArrowUp', down: 'ArrowDown',
  left: 'ArrowLeft', right: 'ArrowRight', pgup: 'PageUp', pgdn: 'PageDown', home: 'Home', end: 'End', ins: 'Insert',
  del: 'Delete', altg: 'Alt+g',
};
function pageKey(token) {
  if (token.length === 1) return token;
  const key = pageKeys[token.toLowerCase()];
  if (key) return key;
  if (/^F([1-9]|10)$/i.test(token)) return token.toUpperCase();
  throw new Error('unknown key ' + token);
}

const palette = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
  [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85],
  [255, 255, 255],
];

// The canvas against a snapshot: the number of pixels that differ, leaving
// out the blinking text cursor's cell.
async function compareCanvas(page, picture) {
  return page.evaluate(({ width, height, expected, palette }) => {
    const canvas = document.getElementById('canvas');
    if (canvas.width !== width || canvas.height !== height)
      return { differ: -1, size: canvas.width + 'x' + canvas.height };
    const rgba = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    const indices = Uint8Array.from(atob(expected), (c) => c.charCodeAt(0));
    const cursor = window.veldano.cursor;
    let differ = 0, first = null;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        if (cursor.visible && height === 400 && Math.floor(x / 8) + 1 === cursor.col &&
            Math.floor(y / 16) + 1 === cursor.row) continue;
        const i = y * width + x;
        const rgb = palette[indices[i]];
        if (rgba[i * 4] !== rgb[0] || rgba[i * 4 + 1] !== rgb[1] || rgba[i * 4 + 2] !== rgb[2]) {
          differ++;
          if (!first) first = [x, y];
        }
      }
    }
    return { differ, first };
  }, { width: picture.width, height: picture.height, expected: picture.indices.toString('base64'), palette });
}

async function downloaded(page, name) {
  const base64 = await page.evaluate(async (n) => {
    const link = [...document.querySelectorAll('#downloads a')].find((a) => a.download === n);
    if (!link) return null;
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, name);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

// Each dump is offered as its printer bytes and as the picture of its page:
// together the bytes are what the headless run printed, and each picture is
// what veldano-print makes of its bytes.
async function checkDumps(page, scenario, dir, failures) {
  const names = await page.evaluate(() => window.veldano.downloads);
  const expected = [];
  for (let i = 1; i <= scenario.dumps; i++) expected.push(`veldano-${i}.prn`, `veldano-${i}.png`);
  if (JSON.stringify([...names].sort()) !== JSON.stringify(expected.sort())) {
    failures.push(`${scenario.name}: downloads ${JSON.stringify(names)}, expected ${JSON.stringify(expected)}`);
    return;
  }
  const printed = [];
  for (let i = 1; i <= scenario.dumps; i++) {
    const prn = await downloaded(page, `veldano-${i}.prn`);
    const png = await downloaded(page, `veldano-${i}.png`);
    printed.push(prn);
    const prnFile = path.join(dir, `dump-${i}.prn`), pngFile = path.join(dir, `dump-${i}.png`);
    fs.writeFileSync(prnFile, prn);
    const run = spawnSync('node', ['--no-experimental-fetch', printProgram, prnFile, pngFile], { encoding: 'utf8' });
    if (run.status !== 0) { failures.push(`${scenario.name}: veldano-print refused dump ${i}: ${run.stderr}`); continue; }
    const mine = readPng(pngFile);
    fs.writeFileSync(pngFile, png);
    const page_png = readPng(pngFile);
    if (mine.width !== page_png.width || mine.height !== page_png.height || !mine.indices.equals(page_png.indices))
      failures.push(`${scenario.name}: the picture of dump ${i} is not veldano-print's`);
  }
  const headless = fs.readFileSync(path.join(dir, 'printer.prn'));
  if (!Buffer.concat(printed).equals(headless))
    failures.push(`${scenario.name}: the dumps offered are not the bytes the headless run printed`);
}

// The key after `wait:N` goes to the program while it computes, however fast
// it is: the key that starts the computation also posts it as a message, which
// the page takes at the computation's first yield, before the yield's own
// message. A timer would not do: on a busy machine Chromium ran the yields'
// messages before the due timer, and the key came only after the computation.
async function sendInComputation(page, key) {
  await page.evaluate((k) => {
    window.addEventListener('keydown', () => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.dispatchEvent(new KeyboardEvent('keydown', { key: k, code: k, bubbles: true }));
      channel.port2.postMessage(0);
    }, { once: true, capture: true });
  }, key);
}

// Plays the key script on the page as the headless backend does: one token
// at each key wait. `wait:N` sends the next key while the program computes.
async function playOnPage(browser, base, scenario, reference, dir, failures) {
  // A Polish browser, as the desktop tests pin the Polish locale; a scenario
  // that wants English asks with ?lang=en.
  const page = await browser.newPage({ viewport: { width: 960, height: 760 }, locale: scenario.locale || 'pl-PL' });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(base + '/' + (scenario.query || ''));
  const waitForKeyWait = async (after) => {
    await page.waitForFunction((n) => window.veldano.waiting && window.veldano.waits > n, after, { timeout: 30000 });
  };
  let shot = 0, waits = 0, early = false;
  const check = async (label) => {
    const expected = reference.shots[shot++];
    if (!expected) { failures.push(`${label}: no headless snapshot to compare with`); return; }
    const result = await compareCanvas(page, expected.picture);
    if (result.differ !== 0)
      failures.push(`${label}: canvas differs from the headless snapshot ${shot} ` +
                    (result.differ < 0 ? `(canvas ${result.size})` : `in ${result.differ} pixels, first at ${result.first}`));
    // A graphics screen is finished before the key wait's beep: the picture
    // the student sees while it sounds is the final one.
    const late = await page.evaluate(() => window.veldano.framesSinceTone);
    if (expected.picture.height !== 400 && late !== 0)
      failures.push(`${label}: the picture was shown only after the key wait's tone began`);
  };
  const tokens = scenario.keys.split(/\s+/).filter(Boolean);
  for (let i = 0; i < tokens.length; i++) {
    const token = tokens[i];
    if (token.startsWith('wait:')) { early = true; continue; }
    if (early) {
      // Already sent from the page while the computation runs.
      early = false;
      continue;
    }
    await waitForKeyWait(waits);
    if (token === 'snap') { await check(`${scenario.name} snap ${shot + 1}`); continue; }
    waits = await page.evaluate(() => window.veldano.waits);
    if (i + 2 < tokens.length && tokens[i + 1].startsWith('wait:')) await sendInComputation(page, pageKey(tokens[i + 2]));
    const click = /^click:(\d+),(\d+)$/.exec(token);
    if (click) {
      const at = await cellPoint(page, Number(click[1]), Number(click[2]));
      await page.mouse.click(at.x, at.y);
      continue;
    }
    for (const key of token.split(/(?<=.)\+/)) await page.keyboard.press(pageKey(key));
  }
  if (reference.code === 3) {
    await waitForKeyWait(waits);
    await check(`${scenario.name} final`);
  } else {
    await page.waitForFunction(() => window.veldano.exitCode !== null || window.veldano.aborted, null,
                               { timeout: 30000 });
    const end = await page.evaluate(() => ({ code: window.veldano.exitCode, status: document.getElementById('status').textContent }));
    if (end.code !== reference.code) failures.push(`${scenario.name}: page ended with ${end.code}, headless with ${reference.code}`);
    if (!/zakonczyl|has ended/.test(end.status)) failures.push(`${scenario.name}: the page does not say that the program ended`);
    await check(`${scenario.name} end`);
  }
  const page_tones = await page.evaluate(() => window.veldano.tones);
  if (scenario.tones !== false && JSON.stringify(page_tones) !== JSON.stringify(reference.tones))
    failures.push(`${scenario.name}: tones ${JSON.stringify(page_tones)}, headless ${JSON.stringify(reference.tones)}`);
  if (scenario.dumps) await checkDumps(page, scenario, dir, failures);
  if (await page.evaluate(() => window.veldano.aborted))
    failures.push(`${scenario.name}: the page shows the program killed`);
  if (errors.length) failures.push(`${scenario.name}: page errors: ${errors.join('; ')}`);
  if (scenario.screenshot) await page.screenshot({ path: scenario.screenshot });
  await page.close();
}

// The page around the program: the 4:3 picture with sharp scaling, the help
// line, full screen on Alt+Enter, and the notice when the program was killed.
async function checkPage(browser, base, failures) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 }, locale: 'pl-PL' });
  await page.goto(base + '/');
  await page.waitForFunction(() => window.veldano.waiting, null, { timeout: 30000 });
  const look = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { w: box.width, h: box.height, rendering: getComputedStyle(canvas).imageRendering,
             help: document.getElementById('help').textContent };
  });
  if (Math.abs(look.w * 3 - look.h * 4) > 4 || look.w < 600)
    failures.push(`page: the picture is ${look.w}x${look.h}, not the largest 4:3`);
  if (look.rendering !== 'pixelated') failures.push(`page: the picture is scaled ${look.rendering}`);
  if (!look.help.includes('Alt+Enter - pelny ekran')) failures.push('page: the help line lacks Alt+Enter');
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 })
    .catch(() => failures.push('page: Alt+Enter did not ask for full screen'));
  // What a trap of the WebAssembly machine leaves behind after a key wait.
  await page.evaluate(() => { Promise.reject(new WebAssembly.RuntimeError('unreachable')); });
  await page.waitForFunction(() => window.veldano.aborted, null, { timeout: 5000 })
    .catch(() => failures.push('page: a killed program is not reported'));
  const shown = await page.evaluate(() => ({ notice: getComputedStyle(document.getElementById('notice')).display,
                                             restart: !document.getElementById('restart').hidden }));
  if (shown.notice === 'none') failures.push('page: the notice of a killed program is not shown');
  if (!shown.restart) failures.push('page: a killed program offers no "Start again"');
  // Whole pixels for a projector, colour with mono=0, a silent speaker with quiet.
  const projector = await browser.newPage({ viewport: { width: 1400, height: 900 }, locale: 'pl-PL' });
  await projector.goto(base + '/?scale=integer&mono=0&quiet');
  await projector.waitForFunction(() => window.veldano.waiting, null, { timeout: 30000 });
  await projector.keyboard.press('x');
  await projector.waitForFunction(() => window.veldano.waits > 1, null, { timeout: 30000 });
  const sharp = await projector.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const room = document.getElementById('screen').getBoundingClientRect();
    const corner = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1, 1).data;
    return { w: box.width, h: box.height, left: box.left - room.left, right: room.right - box.right,
             brown: corner[0] === 170 && corner[1] === 85 && corner[2] === 0, tones: window.veldano.tones.length };
  });
  if (sharp.w !== 1280 || sharp.h !== 800 || Math.abs(sharp.left - sharp.right) > 1)
    failures.push(`page: ?scale=integer shows ${sharp.w}x${sharp.h}, ${sharp.left} and ${sharp.right} px from the sides`);
  if (!sharp.brown) failures.push('page: ?mono=0 does not show the colours');
  if (sharp.tones !== 0) failures.push(`page: ?quiet sounds ${sharp.tones} tones`);
  await projector.close();
  // Opened from disk the program cannot load: the page says how to serve it.
  await page.goto('file://' + path.resolve(siteDir, 'index.html'));
  const notice = await page.evaluate(() => document.getElementById('notice').textContent);
  if (!notice.includes('HTTP') || !notice.includes('veldano.wasm'))
    failures.push(`page: opened from a file it does not say to serve it over HTTP: "${notice}"`);
  await page.close();
}

// The page's picture against the headless run of keys, at its key wait.
async function expectCanvas(page, keys, dir, label, failures) {
  fs.mkdirSync(dir, { recursive: true });
  const reference = headlessRun({ keys }, dir);
  const last = reference.shots[reference.shots.length - 1];
  if (!last) { failures.push(`${label}: the headless run of "${keys}" left no snapshot`); return; }
  const result = await compareCanvas(page, last.picture);
  if (result.differ !== 0)
    failures.push(`${label}: the canvas is not the headless run of "${keys}" ` +
                  (result.differ < 0 ? `(canvas ${result.size})` : `(${result.differ} pixels differ, first at ${result.first})`));
}

// Waits for the key wait after the n-th one.
async function nextWait(page, n) {
  await page.waitForFunction((k) => window.veldano.waiting && window.veldano.waits > k, n, { timeout: 30000 });
  return page.evaluate(() => window.veldano.waits);
}

// The middle of a text cell of the picture, in the page's coordinates.
async function cellPoint(page, col, row) {
  const box = await page.locator('#canvas').boundingBox();
  return { x: box.x + (col - 0.5) * box.width / 80, y: box.y + (row - 0.5) * box.height / 25 };
}

// A phone held upright, by taps only: the key pad's Enter on the title, two
// taps on a main menu row and two on a list row open the comparison of the
// methods; the picture is the headless run of the same clicks.
async function checkPhone(browser, base, work, failures) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             hasTouch: true, isMobile: true, locale: 'pl-PL' });
  const page = await context.newPage();
  await page.goto(base + '/');
  let waits = await nextWait(page, 0);
  const pad = await page.evaluate(() => {
    const shown = [...document.querySelectorAll('#pad button')].filter((b) => b.getBoundingClientRect().width > 0);
    return { shown: shown.length, smallest: Math.min(...shown.map((b) => Math.min(b.offsetWidth, b.offsetHeight))) };
  });
  if (pad.shown < 12) failures.push(`phone: the key pad shows ${pad.shown} keys by itself`);
  if (pad.smallest < 44) failures.push(`phone: a key of the pad is ${pad.smallest} px, under 44`);
  await page.tap('#pad button[data-key="Enter"]');
  waits = await nextWait(page, waits);
  for (const [col, row] of [[30, 12], [30, 12], [30, 6], [30, 6]]) {
    const at = await cellPoint(page, col, row);
    await page.touchscreen.tap(at.x, at.y);
    waits = await nextWait(page, waits);
  }
  await expectCanvas(page, 'Enter click:30,12 click:30,12 click:30,6 click:30,6', path.join(work, 'phone'),
                     'phone', failures);
  // Back to the main menu by the pad's Esc, and out by K from the device's keyboard.
  for (let i = 0; i < 2; i++) {
    await page.tap('#pad button[data-key="Escape"]');
    waits = await nextWait(page, waits);
  }
  await page.tap('#pad button[data-key="keyboard"]');
  if (!(await page.evaluate(() => document.activeElement.id === 'typing')))
    failures.push('phone: the keyboard key does not focus the text field');
  await page.keyboard.insertText('k');
  await page.waitForFunction(() => window.veldano.exitCode !== null, null, { timeout: 10000 })
    .catch(() => failures.push('phone: K typed on the device\'s keyboard does not end the program'));
  const fits = await page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    return c.left >= 0 && c.right <= innerWidth + 0.5 && c.top >= 0 && c.bottom <= innerHeight + 0.5;
  });
  if (!fits) failures.push('phone: the picture does not fit the screen');
  await context.close();
}

// What of the page's layout is wrong: a part off the screen, over the
// picture, or whose label its button cuts.
function layoutFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    const box = (e) => e.getBoundingClientRect();
    const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
    const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    const picture = box(document.getElementById('canvas'));
    if (!inside(picture)) faults.push('the picture is off the screen');
    // The newest download: a long line hides the oldest.
    const parts = document.querySelectorAll('#pad button, #controls button, #link, #status, #downloads a:first-child');
    for (const part of [...parts].filter((e) => box(e).width > 0)) {
      const name = part.id || part.textContent;
      if (!inside(box(part))) faults.push(`${name} is off the screen`);
      if (overlap(box(part), picture)) faults.push(`${name} is over the picture`);
      if (part.matches('button') && part.scrollWidth > part.clientWidth) faults.push(`the key ${name} cuts its label`);
    }
    return faults;
  });
}

// Phones and tablets by touch, held upright and turned sideways: the
// picture, the key pad, the buttons, a note and the downloads of a dump all
// on the screen, none over another.
async function checkDevices(browser, base, failures) {
  const devices = [
    // width height scale  what
    [360,    640,   2,     'a small phone'],
    [390,    844,   3,     'a phone'],
    [820,    1180,  2,     'a tablet'],
  ];
  for (const [width, height, scale, what] of devices) {
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, hasTouch: true,
                                               isMobile: true, locale: 'pl-PL' });
    const page = await context.newPage();
    // An unknown language on the notice line, and a dump of a comparison.
    await page.goto(base + '/?lang=xx&keys=Enter+1+Enter+D');
    await nextWait(page, 0);
    await page.waitForFunction(() => window.veldano.downloads.length === 2, null, { timeout: 10000 });
    for (const [w, h, held] of [[width, height, 'upright'], [height, width, 'sideways']]) {
      await page.setViewportSize({ width: w, height: h });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      for (const fault of await layoutFaults(page)) failures.push(`${what} held ${held} (${w}x${h}): ${fault}`);
      // Its three buttons in place of the others, as large and as clear of the picture.
      await page.tap('#picture-button');
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      for (const fault of await layoutFaults(page)) failures.push(`${what} held ${held} (${w}x${h}), the picture button open: ${fault}`);
      const items = await page.evaluate(() => [...document.querySelectorAll('.picture-item')].map((b) => Math.min(b.offsetWidth, b.offsetHeight)));
      if (items.length !== 3 || Math.min(...items) < 44) failures.push(`${what} held ${held}: the picture buttons are ${JSON.stringify(items)} px`);
      await page.tap('#picture-button');
    }
    await context.close();
  }
}

// Keys the browser keeps, the page's focus, the downloads by keyboard, the
// picture laid out again when the download line comes, the screen's text.
async function checkKeysAndFocus(browser, base, failures) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 }, locale: 'pl-PL' });
  await page.goto(base + '/');
  await page.evaluate(() => {
    window.keptByBrowser = [];
    window.addEventListener('keydown', (e) => { if (!e.defaultPrevented) window.keptByBrowser.push(e.key); });
  });
  let waits = await nextWait(page, 0);
  await page.keyboard.press('Enter');
  waits = await nextWait(page, waits);
  // Cmd+K would be the letter K, " Koniec", were it the program's.
  for (const key of ['Meta+k', 'Meta+r', 'F11', 'Tab', 'Shift+Tab']) await page.keyboard.press(key);
  await page.waitForTimeout(300);
  const after = await page.evaluate(() => ({ waits: window.veldano.waits, exit: window.veldano.exitCode,
                                             kept: window.keptByBrowser }));
  if (after.waits !== waits || after.exit !== null) failures.push('keys: Meta+K, Meta+R, F11 or Tab reached the program');
  for (const key of ['k', 'r', 'F11', 'Tab'])
    if (!after.kept.includes(key)) failures.push(`keys: the page took ${key} from the browser`);
  // A click on a button of the page leaves the next keys to the program,
  // Space too (which a menu passes by).
  for (const key of ['Space', 'Space']) {
    await page.click('#pad-toggle');
    await page.keyboard.press(key);
    waits = await nextWait(page, waits).catch(() => {
      failures.push(`keys: after a click on the Keys button, ${key} does not reach the program`);
      return waits;
    });
  }
  await page.locator('#canvas').click({ position: { x: 5, y: 5 } });  // gives the picture the focus back
  await page.keyboard.press('ArrowDown');
  waits = await nextWait(page, waits);
  const told = await page.evaluate(() => document.getElementById('announce').textContent);
  if (!told.includes('Rodzina rozwiazan')) failures.push(`screen text: the item under the bar is not told: "${told}"`);
  const label = await page.evaluate(() => document.getElementById('canvas').getAttribute('aria-label'));
  const whole = await page.evaluate(() => document.getElementById('screen-text').textContent);
  if (!whole.includes('Oferta programu VELDANO') || !whole.includes('Koniec'))
    failures.push('screen text: the hidden text is not the screen\'s');
  if (!label) failures.push('screen text: the picture has no name');
  // A dump: its download line must not push the picture out of the window.
  for (const key of ['1', 'Enter', 'd']) {
    await page.keyboard.press(key);
    waits = await nextWait(page, waits);
  }
  const panel = await page.evaluate(() => document.getElementById('screen-text').textContent);
  if (!panel.includes('MAX BLAD') || !panel.includes('-2.0000000'))
    failures.push('screen text: the comparison\'s panel values are not told');
  // The screen as it is now: after Enter the title and values of N = 2, not those of N = 1 as well.
  await page.keyboard.press('Enter');
  waits = await nextWait(page, waits);
  const redrawn = await page.evaluate(() => document.getElementById('screen-text').textContent);
  if (!redrawn.includes('2 kroki') || redrawn.includes('1 krok') || redrawn.includes('-2.0000000') ||
      redrawn.split('MAX BLAD').length !== 2)
    failures.push(`screen text: after a redraw it is not the screen's: ${JSON.stringify(redrawn)}`);
  await page.waitForFunction(() => window.veldano.downloads.length === 2, null, { timeout: 10000 });
  await page.waitForTimeout(100);
  const placed = await page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const d = document.getElementById('downloads').getBoundingClientRect();
    return { top: c.top, bottom: c.bottom, line: d.top };
  });
  if (placed.top < 0 || placed.bottom > placed.line + 0.5)
    failures.push(`downloads: the picture (${placed.top}..${placed.bottom}) runs under the download line at ${placed.line}`);
  // A printout that is in the page alone: leaving the page asks first.
  const asked = [];
  page.on('dialog', (dialog) => { asked.push(dialog.type()); dialog.dismiss(); });
  const address = page.url();
  await page.click('#language');
  await page.waitForTimeout(300);
  if (!asked.includes('beforeunload') || page.url() !== address)
    failures.push(`downloads: the language switch leaves a printout not downloaded without asking (${asked}, ${page.url()})`);
  // Tab goes from the picture to the page's button and the links; Enter on a link downloads it.
  let reached = null;
  for (let i = 0; i < 6 && !reached; i++) {
    await page.keyboard.press('Tab');
    reached = await page.evaluate(() => (document.activeElement.matches('#downloads a') ? document.activeElement.download : null));
  }
  if (!reached) {
    failures.push('downloads: Tab does not reach a download link');
  } else {
    const download = await Promise.all([page.waitForEvent('download', { timeout: 5000 }), page.keyboard.press('Enter')])
      .then(([d]) => d.suggestedFilename()).catch(() => null);
    if (download !== reached) failures.push(`downloads: Enter on ${reached} downloaded ${download}`);
    await page.waitForTimeout(200);
    if (await page.evaluate(() => window.veldano.waits) !== waits) failures.push('downloads: the Enter on the link reached the program');
    // Downloaded, it is kept: the page goes without asking.
    asked.length = 0;
    const left = await Promise.all([page.waitForNavigation({ timeout: 5000 }), page.click('#language')]).then(() => true, () => false);
    if (!left || asked.length) failures.push(`downloads: after the download the language switch ${left ? 'asks' : 'does not leave'}`);
  }
  await page.close();
}

// Loading: the line from the first paint, the bytes counted; a missing
// program names its file and status; after one visit the site works offline,
// and a program that ended starts again from its button.
async function checkLoading(browser, base, failures) {
  const wasmSize = fs.statSync(path.join(siteDir, 'veldano.wasm')).size;
  let page = await browser.newPage({ locale: 'pl-PL' });
  await page.route('**/veldano.wasm', async (route) => {
    const response = await route.fetch();
    await new Promise((resolve) => setTimeout(resolve, 500));
    await route.fulfill({ response });
  });
  await page.goto(base + '/', { waitUntil: 'commit' });
  await page.waitForSelector('#notice');
  const first = await page.evaluate(() => ({ text: document.getElementById('notice').textContent, frame: window.veldano.firstFrameMs }));
  if (!first.text.startsWith('Ladowanie') || first.frame !== null) failures.push(`loading: the first paint shows "${first.text}"`);
  await nextWait(page, 0);
  const loaded = await page.evaluate(() => ({ ...window.veldano, notice: getComputedStyle(document.getElementById('notice')).display }));
  if (loaded.received !== wasmSize) failures.push(`loading: ${loaded.received} bytes counted of ${wasmSize}`);
  if (loaded.loadingMs === null || loaded.loadingMs > loaded.firstFrameMs) failures.push('loading: no progress shown before the first frame');
  if (loaded.notice !== 'none') failures.push('loading: the loading line stays over the picture');
  await page.close();

  page = await browser.newPage({ locale: 'en-GB' });
  await page.route('**/veldano.wasm', (route) => route.fulfill({ status: 404, body: 'not here' }));
  await page.goto(base + '/?lang=EN');
  await page.waitForFunction(() => window.veldano.loadError !== null, null, { timeout: 10000 }).catch(() => {});
  const missing = await page.evaluate(() => document.getElementById('notice').textContent);
  if (!/veldano\.wasm: not on the server \(HTTP 404.*build-web\/site/.test(missing)) failures.push(`loading: a missing program reads "${missing}"`);
  await page.close();

  const context = await browser.newContext({ locale: 'pl-PL' });
  page = await context.newPage();
  await page.goto(base + '/?lang=xx');
  await nextWait(page, 0);
  const note = await page.evaluate(() => document.getElementById('status').textContent);
  if (!note.includes('"xx"')) failures.push(`options: an unknown ?lang= is not named: "${note}"`);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 })
    .catch(() => failures.push('offline: no service worker took the page'));
  await context.setOffline(true);
  await page.reload();
  await nextWait(page, 0).catch(() => failures.push('offline: a reload without the network does not start the program'));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.veldano.exitCode !== null, null, { timeout: 10000 });
  const restart = await page.evaluate(() => !document.getElementById('restart').hidden &&
                                             document.activeElement === document.getElementById('restart'));
  if (!restart) failures.push('end: no focused "Start again" button after the program ended');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.veldano.waiting, null, { timeout: 10000 })
    .catch(() => failures.push('end: "Start again" does not start the program offline'));
  await context.close();
}

// ---------------------------------------------------------------- the lesson: catalogue, links, pictures

// Presses the tokens of a key script on the page, one at each key wait, and
// waits for the key wait after the last.
async function pressKeys(page, keys) {
  let waits = await nextWait(page, 0);
  for (const token of keys.split(/\s+/).filter(Boolean)) {
    for (const key of token.split(/(?<=.)\+/)) await page.keyboard.press(pageKey(key));
    waits = await nextWait(page, waits);
  }
  return waits;
}

// A page whose catalogue.txt beside index.html (and any other file named)
// the server answers with this text; the rest of the site as it is. (A
// service worker's requests would pass the answers by.)
async function lessonContext(browser, files = {}) {
  const context = await browser.newContext({ locale: 'pl-PL', serviceWorkers: 'block' });
  await context.route(/\/(catalogue\.txt|lessons\/[^/?]+)(\?.*)?$/, (route) => {
    const name = new URL(route.request().url()).pathname.slice(1);
    if (name in files) route.fulfill({ status: 200, contentType: 'text/plain', body: files[name] });
    else route.fulfill({ status: 404, body: '' });
  });
  return context;
}

// The headless run under node with this catalogue as its default file, by
// the name the page gives it (the message window names the file so).
function catalogueRun(keys, name, text, dir, extra = {}) {
  fs.mkdirSync(path.join(dir, 'lesson'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'lesson', name), text);
  fs.mkdirSync(path.join(dir, 'shots'), { recursive: true });
  return headlessRun({ keys, cwd: path.join(dir, 'lesson'), env: { VELDANO_CATALOGUE: name, ...extra.env },
                       args: extra.args }, path.join(dir, 'shots'));
}

async function expectShot(page, run, label, failures) {
  const last = run.shots[run.shots.length - 1];
  if (!last) { failures.push(`${label}: the headless run left no snapshot`); return; }
  const result = await compareCanvas(page, last.picture);
  if (result.differ !== 0)
    failures.push(`${label}: the canvas is not the headless run's ` +
                  (result.differ < 0 ? `(canvas ${result.size})` : `(${result.differ} pixels differ, first at ${result.first})`));
}

const lessonA = 'problem Lekcja\n  f = -2*y\n  exact = exp(-2*t)\n  t0 = 0   T = 1\n  window = auto\n';
const lessonB = 'problem Tydzien\n  f = t - y\n  t0 = 0   T = 2   y0 = 1\n';
const brokenLesson = 'problem Zly\n  f = y +\n';

// A lesson opened once works offline: the catalogue beside the page (a real
// file of the server, which the service worker sees) is kept with the site,
// and the page says it is the copy of the last visit.
async function checkOfflineLesson(browser, work, failures) {
  const root = path.join(work, 'lesson-site');
  fs.mkdirSync(root, { recursive: true });
  for (const name of fs.readdirSync(siteDir)) fs.symlinkSync(path.resolve(siteDir, name), path.join(root, name));
  fs.writeFileSync(path.join(root, 'catalogue.txt'), lessonA);
  const lessonServer = await serve(root);
  const context = await browser.newContext({ locale: 'pl-PL' });
  try {
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${lessonServer.address().port}/`);
    await nextWait(page, 0);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    // The copy is kept once the worker has fetched the file for the page.
    const kept = async () => page.evaluate(async () => {
      for (const name of await caches.keys())
        if ((await (await caches.open(name)).keys()).some((r) => r.url.endsWith('/catalogue.txt'))) return true;
      return false;
    });
    for (let i = 0; i < 100 && !(await kept()); i++) await page.waitForTimeout(100);
    // The server goes away as well: the browser's offline mode is the page's
    // alone, and the worker's requests would still reach it.
    await context.setOffline(true);
    await new Promise((resolve) => { lessonServer.close(resolve); lessonServer.closeAllConnections(); });
    await page.reload();
    await pressKeys(page, 'Enter Up Up Up Enter');
    await expectShot(page, catalogueRun('Enter Up Up Up Enter', 'catalogue.txt', lessonA, path.join(work, 'cat-offline')),
                     'offline lesson', failures);
    const told = await page.evaluate(() => ({ kind: window.veldano.catalogue, note: document.getElementById('status').textContent }));
    if (told.kind !== 'server' || !told.note.includes('catalogue.txt'))
      failures.push(`offline lesson: the kept catalogue is not used and named (${JSON.stringify(told)})`);
  } finally {
    await context.close();
    if (lessonServer.listening) lessonServer.close();
  }
}

// A new build copied onto a server that sends no Cache-Control (nginx and
// Python's http.server as they come), whose old files the browser's own
// cache still holds as fresh: the worker keeps the new build's files, not
// the old ones under the new name, and the page becomes the new build.
async function checkNewBuild(browser, work, failures) {
  const root = path.join(work, 'update-site');
  fs.mkdirSync(root);
  const rewritten = ['index.html', 'sw.js', 'page.js'];
  for (const name of fs.readdirSync(siteDir)) {
    if (rewritten.includes(name)) fs.copyFileSync(path.join(siteDir, name), path.join(root, name));
    else if (!rewritten.some((r) => name.startsWith(r + '.'))) fs.symlinkSync(path.resolve(siteDir, name), path.join(root, name));
  }
  const updateServer = await serve(root, { lastModified: new Date(Date.now() - 30 * 86400e3).toUTCString() });
  const context = await browser.newContext({ locale: 'pl-PL' });
  try {
    const page = await context.newPage();
    const address = `http://127.0.0.1:${updateServer.address().port}/`;
    await page.goto(address);
    await nextWait(page, 0);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    const old = await page.evaluate(() => document.documentElement.dataset.build);
    const build = old + 'n';
    const edit = (name, from, to) => {
      const file = path.join(root, name);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace(from, to));
    };
    edit('index.html', `data-build="${old}"`, `data-build="${build}"`);
    edit('sw.js', `'${old}'`, `'${build}'`);
    edit('page.js', "'use strict';", "'use strict';\n// the new build");
    // The browser looks for a new worker a second after a visit; the page
    // then gives way to the new build by itself.
    await page.goto(address);
    let shown = old;
    for (let i = 0; i < 50 && shown !== build; i++) {
      await page.waitForTimeout(100);
      shown = await page.evaluate(() => document.documentElement.dataset.build).catch(() => old);
    }
    await nextWait(page, 0);
    const kept = await page.evaluate(async (name) => {
      const file = await (await caches.open(name)).match('page.js');
      return file ? (await file.text()).includes('// the new build') : null;
    }, 'veldano-' + build);
    if (shown !== build || kept !== true)
      failures.push(`new build: the page shows the build ${shown} of ${build}, its page.js kept ${kept === null ? 'nowhere' : 'old'}`);
  } finally {
    await context.close();
    updateServer.close();
  }
}

// The three sources of the catalogue, the first present winning; the
// teacher's problem in the list as the headless run with that catalogue shows
// it; a broken file's message window as the desktop shows a broken default
// file's; Forget catalogue.
async function checkCatalogue(browser, base, work, failures) {
  const list = 'Enter Up Up Up Enter';  // the comparison's problem list, the teacher's problems after M
  let context = await lessonContext(browser, { 'catalogue.txt': lessonA, 'lessons/week.txt': lessonB });
  let page = await context.newPage();
  await page.goto(base + '/');
  await pressKeys(page, list);
  await expectShot(page, catalogueRun(list, 'catalogue.txt', lessonA, path.join(work, 'cat-server')), 'catalogue beside the page', failures);
  await page.goto(base + '/?catalogue=lessons/week.txt');
  await pressKeys(page, list);
  await expectShot(page, catalogueRun(list, 'week.txt', lessonB, path.join(work, 'cat-address')), 'catalogue=', failures);

  // A file of the user's: the page starts again with it, and keeps it over the server's.
  await page.goto(base + '/?lang=pl');
  await nextWait(page, 0);
  await Promise.all([page.waitForNavigation(), page.setInputFiles('#catalogue-file',
    { name: 'moja lekcja.txt', mimeType: 'text/plain', buffer: Buffer.from(lessonB) })]);
  await pressKeys(page, list);
  await expectShot(page, catalogueRun(list, 'moja_lekcja.txt', lessonB, path.join(work, 'cat-opened')), 'opened catalogue', failures);
  await page.reload();
  await nextWait(page, 0);
  const kept = await page.evaluate(() => ({ kind: window.veldano.catalogue, forget: !document.getElementById('catalogue-forget').hidden }));
  if (kept.kind !== 'opened' || !kept.forget) failures.push(`catalogue: after a reload the opened file is not kept (${JSON.stringify(kept)})`);
  // ... but an address's catalogue= wins over it.
  await page.goto(base + '/?catalogue=lessons/week.txt');
  await nextWait(page, 0);
  if (await page.evaluate(() => window.veldano.catalogue) !== 'address') failures.push('catalogue: catalogue= does not win over the opened file');
  await page.goto(base + '/');
  await nextWait(page, 0);
  await Promise.all([page.waitForNavigation(), page.click('#catalogue-forget')]);
  await nextWait(page, 0);
  if (await page.evaluate(() => window.veldano.catalogue) !== 'server') failures.push('catalogue: Forget catalogue does not go back to the server\'s');
  // A file dropped on the page does what a chosen one does.
  await Promise.all([page.waitForNavigation(), page.evaluate((text) => {
    const data = new DataTransfer();
    data.items.add(new File([text], 'upuszczony.txt', { type: 'text/plain' }));
    document.getElementById('canvas').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, lessonB)]);
  await nextWait(page, 0);
  if (await page.evaluate(() => window.veldano.catalogue) !== 'opened') failures.push('catalogue: a dropped file is not opened');
  await context.close();

  // A broken file: the message window after the title, as a broken default file's
  // on the desktop; then the built-in catalogue. So is one too large.
  const large = 'problem Duzy\n  f = y\n  t0 = 0   T = 1   y0 = 1\n' + '#'.repeat(1 << 20);
  for (const [label, text] of [['broken catalogue', brokenLesson], ['catalogue over 1 MiB', large]]) {
    context = await lessonContext(browser, { 'catalogue.txt': text });
    page = await context.newPage();
    await page.goto(base + '/');
    await pressKeys(page, 'Enter');
    await expectShot(page, catalogueRun('Enter', 'catalogue.txt', text, path.join(work, label.replace(/ /g, '-'))), label, failures);
    await context.close();
  }
  // Storage for every visit refused (cookies blocked, a private window): the
  // opened file stays in the tab's own, and the page says so; with no storage
  // at all it says that the file cannot be opened here, and why.
  const refusals = [
    // what              refused
    ['storage blocked',  ['localStorage']],
    ['no storage',       ['localStorage', 'sessionStorage']],
  ];
  for (const [label, refused] of refusals) {
    context = await lessonContext(browser);
    await context.addInitScript((names) => {
      for (const name of names)
        Object.defineProperty(window, name, { get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } });
    }, refused);
    page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(base + '/?lang=en');
    await nextWait(page, 0);
    const open = () => page.setInputFiles('#catalogue-file', { name: 'lesson.txt', mimeType: 'text/plain', buffer: Buffer.from(lessonB) });
    if (refused.length === 1) {
      const opened = await Promise.all([page.waitForNavigation({ timeout: 5000 }), open()]).then(() => true, () => false);
      if (!opened) {
        failures.push(`${label}: opening a file does not start the program with it ("${await page.textContent('#status')}")`);
        await context.close();
        continue;
      }
      await nextWait(page, 0);
      await page.reload();
      await nextWait(page, 0);
      const kept = await page.evaluate(() => ({ kind: window.veldano.catalogue, note: document.getElementById('status').textContent }));
      if (kept.kind !== 'opened' || !kept.note.includes('lesson.txt stays in this tab only'))
        failures.push(`${label}: the opened file is not kept in the tab, or not said so (${JSON.stringify(kept)})`);
      await Promise.all([page.waitForNavigation(), page.click('#catalogue-forget')]);
      await nextWait(page, 0);
      if (await page.evaluate(() => window.veldano.catalogue) !== 'builtin') failures.push(`${label}: Forget catalogue does not forget it`);
    } else {
      await open();
      await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { timeout: 5000 }).catch(() => {});
      const told = await page.evaluate(() => document.getElementById('status').textContent);
      if (!told.includes('keeps no files of this page') || !told.includes('catalogue.txt'))
        failures.push(`${label}: opening a file says "${told}"`);
    }
    if (errors.length) failures.push(`${label}: page errors: ${errors.join('; ')}`);
    await context.close();
  }

  // Without any catalogue (a 404) the page says nothing; a catalogue of another site is refused.
  context = await lessonContext(browser);
  page = await context.newPage();
  await page.goto(base + '/?catalogue=' + encodeURIComponent('http://example.invalid/lesson.txt'));
  await nextWait(page, 0);
  const refused = await page.evaluate(() => ({ kind: window.veldano.catalogue, note: document.getElementById('status').textContent }));
  if (refused.kind !== 'builtin' || !refused.note.includes('nie jest plikiem tej strony'))
    failures.push(`catalogue: another site's file is not refused: ${JSON.stringify(refused)}`);
  await page.goto(base + '/');
  await nextWait(page, 0);
  const quiet = await page.evaluate(() => document.getElementById('status').textContent);
  if (quiet.includes('catalogue')) failures.push(`catalogue: a missing catalogue.txt is told: "${quiet}"`);
  await context.close();
}

// The canvas's pixels, for comparing two pages.
function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return canvas.width + 'x' + canvas.height + ':' + btoa(text);
  });
}

// ?keys= against the headless run of the same keys; "Link to this screen" at
// a few screens opened in a fresh browser; the language switch.
async function checkLinks(browser, base, work, failures) {
  let context = await browser.newContext({ locale: 'pl-PL' });
  let page = await context.newPage();
  const own = 'Enter E Down Down Enter Up Enter Esc Enter Space Space';
  await page.goto(base + '/?keys=' + encodeURIComponent(own));
  await nextWait(page, 0);
  fs.mkdirSync(path.join(work, 'keys'));
  await expectShot(page, headlessRun({ keys: own }, path.join(work, 'keys')), '?keys=', failures);
  const played = await page.evaluate(() => ({ waits: window.veldano.waits, tones: window.veldano.tones }));
  if (played.waits !== 1 || JSON.stringify(played.tones) !== '[[782,70]]')
    failures.push(`?keys=: the keys did not play silently, one at each key wait (${JSON.stringify(played)})`);
  await page.goto(base + '/?keys=' + encodeURIComponent('Enter Foo Enter'));
  await nextWait(page, 0);
  fs.mkdirSync(path.join(work, 'bad-keys'));
  await expectShot(page, headlessRun({ keys: '' }, path.join(work, 'bad-keys')), 'bad ?keys=', failures);
  const told = await page.evaluate(() => document.getElementById('status').textContent);
  if (!told.includes("unknown key 'Foo'")) failures.push(`bad ?keys=: not named on the page: "${told}"`);
  // Keys that end the program: Start again starts at the title, not at
  // the same end again.
  await page.goto(base + '/?keys=Enter+K');
  await page.waitForFunction(() => window.veldano.exitCode !== null, null, { timeout: 10000 });
  await Promise.all([page.waitForNavigation(), page.click('#restart')]);
  await nextWait(page, 0).catch(() => failures.push('?keys= ending the program: Start again ends it again'));
  fs.mkdirSync(path.join(work, 'restart-keys'));
  await expectShot(page, headlessRun({ keys: '' }, path.join(work, 'restart-keys')), '?keys= ending the program, Start again', failures);
  await context.close();

  const screens = [
    ['a list', 'Enter 2 Down Down'],
    ['a comparison at N = 4', 'Enter 1 Down Enter Enter Enter'],
    ['a primer stage', 'Enter E Enter Down Down Down Enter Space Space Space'],
    ['a help page', 'Enter I PgDn'],
  ];
  for (const [label, keys] of screens) {
    context = await browser.newContext({ locale: 'pl-PL' });
    page = await context.newPage();
    await page.goto(base + '/');
    await pressKeys(page, keys);
    const shown = await canvasPixels(page);
    await page.click('#link-button');
    await page.waitForFunction(() => document.getElementById('link').value !== '');
    const address = await page.evaluate(() => document.getElementById('link').value);
    await context.close();
    const fresh = await browser.newContext({ locale: 'en-GB' });
    const there = await fresh.newPage();
    await there.goto(address);
    await nextWait(there, 0);
    if (await canvasPixels(there) !== shown) failures.push(`link to ${label}: ${address} shows another picture`);
    if (!/[?&]lang=pl&catalogue=&keys=/.test(address)) failures.push(`link to ${label}: ${address} lacks the language or the catalogue`);
    await fresh.close();
  }

  // The address shown stays while the screen does, and goes when a key may
  // have led elsewhere: it is never another screen's.
  context = await browser.newContext({ locale: 'pl-PL' });
  page = await context.newPage();
  await page.goto(base + '/');
  let waits = await pressKeys(page, 'Enter');
  await page.click('#link-button');
  await page.waitForFunction(() => document.getElementById('link').value !== '');
  await page.waitForTimeout(500);
  if (await page.isHidden('#link')) failures.push('link: the address goes while the screen stays');
  // The keys are the program's again at once: F12 saves the picture without a click on it.
  const picture = await Promise.all([page.waitForEvent('download', { timeout: 5000 }), page.keyboard.press('F12')])
    .then(([d]) => d.suggestedFilename(), () => null);
  if (!picture || !/^veldano-\d{8}-\d{6}(-.*)?\.png$/.test(picture)) failures.push(`link: F12 after a click on the button downloads ${picture}`);
  // Clicked into by the person, the field keeps the keys that select and
  // copy; Esc gives them back and stays off the program.
  await page.click('#link');
  await page.keyboard.press('End');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Escape');
  await page.waitForTimeout(200);
  const field = await page.evaluate(() => ({ focus: document.activeElement.id, waits: window.veldano.waits,
                                             hidden: document.getElementById('link').hidden }));
  if (field.focus !== 'canvas' || field.waits !== waits || field.hidden)
    failures.push(`link: keys in the address field reach the program, or Esc does not give them back (${JSON.stringify(field)})`);
  await page.click('#link');
  const numbers = await Promise.all([page.waitForEvent('download', { timeout: 5000 }), page.keyboard.press('Control+F12')])
    .then(() => 'a download', () => page.evaluate(() => document.getElementById('status').textContent));
  if (!numbers.includes('Ten ekran nie pokazuje liczb.')) failures.push(`link: Ctrl+F12 in the address field gives "${numbers}"`);
  await page.locator('#canvas').click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('1');
  waits = await nextWait(page, waits);
  const after = await page.evaluate(() => ({ hidden: document.getElementById('link').hidden,
                                             note: document.getElementById('link-note').textContent }));
  if (!after.hidden || after.note !== '') failures.push(`link: the address of the main menu stays on the next screen (${JSON.stringify(after)})`);
  // Asked for while a comparison computes (the click comes at its first
  // yield), the address is that of the screen it completes, and stays there.
  for (let i = 0; i < 14; i++) {  // N = 1, 2, 4, ..., 8192
    await page.keyboard.press('Enter');
    waits = await nextWait(page, waits);
  }
  await page.evaluate(() => {
    window.addEventListener('keydown', () => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => document.getElementById('link-button').click();
      channel.port2.postMessage(0);
    }, { once: true, capture: true });
  });
  await page.keyboard.press('Enter');
  waits = await nextWait(page, waits);
  await page.waitForTimeout(300);
  if (await page.isHidden('#link')) failures.push('link: asked for during a computation, the address goes when it ends');
  await context.close();

  // The language switch keeps the screen: the headless run of the same keys in English.
  context = await browser.newContext({ locale: 'pl-PL' });
  page = await context.newPage();
  await page.goto(base + '/');
  await pressKeys(page, 'Enter 1 Down Enter Enter Enter');
  await Promise.all([page.waitForNavigation(), page.click('#language')]);
  await nextWait(page, 0);
  const keys = new URL(page.url()).searchParams.get('keys');
  fs.mkdirSync(path.join(work, 'language'));
  await expectShot(page, headlessRun({ keys, args: ['--lang', 'en'] }, path.join(work, 'language')), 'EN switch', failures);
  if (await page.evaluate(() => document.documentElement.lang) !== 'en') failures.push('EN switch: the page is not in English');
  await context.close();
}

// F12 downloads the picture the desktop's F12 makes of the same screen,
// Shift+F12 the paper style, Ctrl+F12 the screen's numbers.
async function checkPictures(browser, base, work, failures) {
  const page = await browser.newPage({ locale: 'pl-PL' });
  await page.goto(base + '/');
  const keys = 'Enter 1 Enter Enter';
  // Ctrl+F12 where there are no numbers, pressed again: said once, gone at the next key.
  await nextWait(page, 0);
  for (let i = 0; i < 3; i++) await page.keyboard.press('Control+F12');
  const noNumbers = 'Ten ekran nie pokazuje liczb.';
  await page.waitForFunction((t) => document.getElementById('status').textContent.includes(t), noNumbers, { timeout: 5000 }).catch(() => {});
  const said = await page.evaluate(() => document.getElementById('status').textContent);
  if (said.split(noNumbers).length !== 2) failures.push(`Ctrl+F12 on the title: the page says "${said}"`);
  await pressKeys(page, keys);
  if ((await page.evaluate(() => document.getElementById('status').textContent)).includes(noNumbers))
    failures.push('Ctrl+F12 on the title: its note stays after the next keys');
  for (const [key, token] of [['F12', 'picture'], ['Shift+F12', 'picture:paper']]) {
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.keyboard.press(key)]);
    const name = download.suggestedFilename();
    const bytes = fs.readFileSync(await download.path());
    const dir = path.join(work, 'picture-' + token.replace(':', '-'));
    fs.mkdirSync(path.join(dir, 'pictures'), { recursive: true });
    headlessRun({ keys: keys + ' ' + token, env: { VELDANO_PICTURES: path.join(dir, 'pictures') } }, dir);
    const made = fs.readdirSync(path.join(dir, 'pictures'));
    if (made.length !== 1 || !fs.readFileSync(path.join(dir, 'pictures', made[0])).equals(bytes))
      failures.push(`${key}: the download is not the headless run's ${token}`);
    // The name says what the picture shows, as the desktop's does.
    const what = token === 'picture' ? 'orders-1-4-A-N2' : 'orders-1-4-A-N2-paper';
    if (!new RegExp(`^veldano-\\d{8}-\\d{6}-${what}(-\\d+)?\\.png$`).test(name)) failures.push(`${key}: the download is named ${name}`);
  }
  // Ctrl+F12: the screen's numbers, as the headless run's numbers token saves them.
  {
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.keyboard.press('Control+F12')]);
    const name = download.suggestedFilename();
    const bytes = fs.readFileSync(await download.path());
    const dir = path.join(work, 'numbers');
    fs.mkdirSync(path.join(dir, 'pictures'), { recursive: true });
    headlessRun({ keys: keys + ' numbers', env: { VELDANO_PICTURES: path.join(dir, 'pictures') } }, dir);
    const made = fs.readdirSync(path.join(dir, 'pictures'));
    if (made.length !== 1 || !fs.readFileSync(path.join(dir, 'pictures', made[0])).equals(bytes))
      failures.push('Ctrl+F12: the download is not the headless run\'s numbers');
    if (!/^veldano-\d{8}-\d{6}-orders-1-4-A-N2(-\d+)?\.csv$/.test(name)) failures.push(`Ctrl+F12: the download is named ${name}`);
    if (!bytes.toString().startsWith('language,screen,problem,method,N,window,step,stage,quantity,value\r\n'))
      failures.push('Ctrl+F12: the numbers have no header');
  }
  if (await page.evaluate(() => window.veldano.waits) !== keys.split(' ').length + 1) failures.push('F12: the key reached the program');
  // The page's picture of a screen is the desktop's, pixel for pixel (the
  // file's own words may differ). A menu: the two builds' numbers differ in
  // their last bits, which a teaching screen's panel may show.
  if (nativeProgram) {
    const menu = 'Enter Down';
    await page.goto(base + '/');
    await pressKeys(page, menu);
    for (const [key, token] of [['F12', 'picture'], ['Shift+F12', 'picture:paper']]) {
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.keyboard.press(key)]);
      const shown = readPng(await download.path());
      const dir = path.join(work, 'native-' + token.replace(':', '-'));
      fs.mkdirSync(dir, { recursive: true });
      const env = { ...process.env, VELDANO_PICTURES: dir, LC_ALL: 'pl_PL.UTF-8' };
      delete env.VELDANO_LANG;
      spawnSync(nativeProgram, ['--headless', '--keys', menu + ' ' + token], { env });
      const made = fs.readdirSync(dir).filter((f) => f.endsWith('.png'));
      const desktop = made.length === 1 ? readPng(path.join(dir, made[0])) : null;
      if (!desktop || desktop.width !== shown.width || desktop.height !== shown.height ||
          !desktop.palette.equals(shown.palette) || !desktop.indices.equals(shown.indices))
        failures.push(`${key}: the page's picture of the main menu is not the desktop's ${token}`);
    }
  } else {
    console.log('  (pictures: VELDANO_NATIVE_PROGRAM not set, the desktop\'s pictures not compared)');
  }
  await page.close();
}

// A phone without keys: the picture button's three send F12, Shift+F12 and
// Ctrl+F12, with the downloads and the notes of the keys.
async function checkPictureButtons(browser, base, work, failures) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             hasTouch: true, isMobile: true, locale: 'pl-PL' });
  const page = await context.newPage();
  const keys = 'Enter 1 Enter Enter';
  await page.goto(base + '/');
  let waits = await nextWait(page, 0);
  await page.tap('#picture-button');
  await page.tap('#picture-numbers');
  const noNumbers = 'Ten ekran nie pokazuje liczb.';
  await page.waitForFunction((t) => document.getElementById('status').textContent.includes(t), noNumbers, { timeout: 5000 })
    .catch(() => failures.push('picture button on the title: the numbers do not say that this screen shows none'));
  if (await page.evaluate(() => window.veldano.numbers.length) !== 0) failures.push('picture button on the title: numbers downloaded');
  await page.goto(base + '/?keys=' + encodeURIComponent(keys));
  waits = await nextWait(page, 0);
  // item              token            the name's end
  const items = [
    ['picture-screen',  'picture',       'orders-1-4-A-N2\\.png'],
    ['picture-paper',   'picture:paper', 'orders-1-4-A-N2-paper\\.png'],
    ['picture-numbers', 'numbers',       'orders-1-4-A-N2\\.csv'],
  ];
  for (const [item, token, ending] of items) {
    await page.tap('#picture-button');
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.tap('#' + item)]);
    const name = download.suggestedFilename();
    const bytes = fs.readFileSync(await download.path());
    const dir = path.join(work, 'button-' + token.replace(':', '-'));
    fs.mkdirSync(path.join(dir, 'pictures'), { recursive: true });
    headlessRun({ keys: keys + ' ' + token, env: { VELDANO_PICTURES: path.join(dir, 'pictures') } }, dir);
    const made = fs.readdirSync(path.join(dir, 'pictures'));
    if (made.length !== 1 || !fs.readFileSync(path.join(dir, 'pictures', made[0])).equals(bytes))
      failures.push(`picture button ${item}: the download is not the headless run's ${token}`);
    if (!new RegExp(`^veldano-\\d{8}-\\d{6}-${ending}$`).test(name.replace(/-\d+(?=\.\w+$)/, '')))
      failures.push(`picture button ${item}: the download is named ${name}`);
    const after = await page.evaluate(() => ({ focus: document.activeElement.id, open: document.getElementById('controls').classList.contains('pictures') }));
    if (after.focus !== 'canvas' || after.open) failures.push(`picture button ${item}: after the tap ${JSON.stringify(after)}`);
  }
  if (await page.evaluate(() => window.veldano.waits) !== waits) failures.push('picture button: its keys reached the program');
  await expectCanvas(page, keys, path.join(work, 'button-canvas'), 'picture button', failures);
  // By Tab and Enter: the focus stays with the button.
  await page.focus('#picture-button');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  const tabbed = await page.evaluate(() => document.activeElement.id);
  if (tabbed !== 'picture-screen') failures.push(`picture button: Tab from the open button goes to ${tabbed}`);
  const [byEnter] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.keyboard.press('Enter')]);
  if (!byEnter.suggestedFilename().endsWith('.png')) failures.push(`picture button: Enter downloads ${byEnter.suggestedFilename()}`);
  if (await page.evaluate(() => document.activeElement.id) !== 'picture-button') failures.push('picture button: Enter loses the focus');
  await context.close();
}

// ---------------------------------------------------------------- main

const { server, base, browser } = await openSite(siteDir);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'veldano-web-'));
let failed = 0;
try {
  for (const scenario of scenarios) {
    if (only && scenario.name !== only) continue;
    const started = Date.now();
    const dir = path.join(work, scenario.name);
    fs.mkdirSync(dir);
    const reference = headlessRun(scenario, dir);
    const failures = [];
    // The fault must have been reported in its window, not have killed the run.
    if (scenario.faultText) {
      if (!/reported in its window/.test(reference.stderr))
        failures.push(`${scenario.name}: the headless run reported no fault: ${reference.stderr.trim()}`);
      else if (!reference.shots[0] || !reference.shots[0].text.includes(scenario.faultText))
        failures.push(`${scenario.name}: the fault window does not say "${scenario.faultText}"`);
    }
    try {
      await playOnPage(browser, base, scenario, reference, dir, failures);
    } catch (e) {
      failures.push(`${scenario.name}: ${e.message.split('\n')[0]}`);
    }
    const ms = Date.now() - started;
    if (failures.length) {
      failed++;
      console.log(`FAIL ${scenario.name} (${ms} ms)`);
      for (const f of failures) console.log('  ' + f);
    } else {
      console.log(`ok   ${scenario.name} (${ms} ms)`);
    }
  }
  const pageChecks = [
    ['page', () => checkPage(browser, base, failures)],
    ['phone', () => checkPhone(browser, base, work, failures)],
    ['devices', () => checkDevices(browser, base, failures)],
    ['keys-and-focus', () => checkKeysAndFocus(browser, base, failures)],
    ['loading', () => checkLoading(browser, base, failures)],
    ['catalogue', () => checkCatalogue(browser, base, work, failures)],
    ['offline-lesson', () => checkOfflineLesson(browser, work, failures)],
    ['new-build', () => checkNewBuild(browser, work, failures)],
    ['links', () => checkLinks(browser, base, work, failures)],
    ['pictures', () => checkPictures(browser, base, work, failures)],
    ['picture-buttons', () => checkPictureButtons(browser, base, work, failures)],
  ];
  let failures = [];
  for (const [name, check] of pageChecks) {
    if (only && only !== name) continue;
    failures = [];
    const started = Date.now();
    try {
      await check();
    } catch (e) {
      failures.push(`${name}: ${e.message.split('\n')[0]}`);
    }
    if (failures.length) failed++;
    console.log(`${failures.length ? 'FAIL' : 'ok  '} ${name} (${Date.now() - started} ms)`);
    for (const f of failures) console.log('  ' + f);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failed ? `${failed} web scenario(s) failed` : 'all web scenarios passed');
process.exit(failed ? 1 : 0);
