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
import { openSite } from './site.mjs';

const [siteDir, nodeProgram] = process.argv.slice(2);
// veldano-print of the same build, beside the program.
const printProgram = nodeProgram && path.join(path.dirname(nodeProgram), 'veldano-print-node.js');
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
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); }
    if (type === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const indices = Buffer.alloc(width * height);
  for (let y = 0; y < height; y++) raw.copy(indices, y * width, y * (width + 1) + 1, (y + 1) * (width + 1));
  return { width, height, indices };
}

function headlessRun(scenario, dir) {
  const env = { ...process.env, ...scenario.env };
  for (const name of ['VELDANO_LANG', 'LC_ALL', 'LC_MESSAGES', 'LANG']) if (!(scenario.env || {})[name]) delete env[name];
  const args = ['--no-experimental-fetch', nodeProgram, '--headless', '--keys', scenario.keys, '--snapshot-dir', dir,
                '--printer', path.join(dir, 'printer.prn'), ...(scenario.args || [])];
  const run = spawnSync('node', args, { env, encoding: 'utf8' });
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
// it is: the key that starts the computation also schedules it, as a task the
// page runs at the computation's first yield.
async function sendInComputation(page, key) {
  await page.evaluate((k) => {
    window.addEventListener('keydown', () => setTimeout(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: k, code: k, bubbles: true }));
    }, 0), { once: true, capture: true });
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
  const overlay = await page.evaluate(() => getComputedStyle(document.getElementById('overlay')).display);
  if (overlay === 'none') failures.push('page: the notice of a killed program is not shown');
  // Opened from disk the program cannot load: the page says how to serve it.
  await page.goto('file://' + path.resolve(siteDir, 'index.html'));
  const notice = await page.evaluate(() => document.getElementById('status').textContent);
  if (!notice.includes('HTTP')) failures.push('page: opened from a file it does not say to serve it over HTTP');
  await page.close();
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
  if (!only || only === 'page') {
    const failures = [];
    await checkPage(browser, base, failures);
    if (failures.length) failed++;
    console.log(failures.length ? 'FAIL page' : 'ok   page');
    for (const f of failures) console.log('  ' + f);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failed ? `${failed} web scenario(s) failed` : 'all web scenarios passed');
process.exit(failed ? 1 : 0);
