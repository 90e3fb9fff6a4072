// The web build's speed against the desktop, from one run: page load to the
// title screen, key to frame, and the comparison of methods 1..4 on A redrawn
// step count after step count, on the page (headless Chromium), in the same
// wasm under node (the headless backend) and in the desktop's headless build.
// Rounds take the three in turn; each figure is the median of the rounds, and
// each ratio one of those medians over another.
//
//   node web_bench.mjs SITE_DIR NODE_PROGRAM DESKTOP_PROGRAM [ROUNDS]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { openSite } from '../../tests/web/site.mjs';

const [siteDir, nodeProgram, desktopProgram, roundsArg] = process.argv.slice(2);
if (!desktopProgram) {
  console.error('usage: node web_bench.mjs SITE_DIR NODE_PROGRAM DESKTOP_PROGRAM [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsArg || 5);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sum = (xs) => xs.reduce((a, b) => a + b, 0);
const ms = (x) => (x.toFixed(1) + ' ms').padStart(10);

// The tours a teacher shows, as keys after the comparison opened at N = 1:
// Enter doubles N, Space adds one step.
const toComparison = ['Enter', '1', 'Enter'];
const tours = {
  powers: { keys: Array(14).fill('Enter'), steps: [2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384] },
  threes: { keys: ['Enter', 'Space', ...Array(12).fill('Enter')],
            steps: [2, 3, 6, 12, 24, 48, 96, 192, 384, 768, 1536, 3072, 6144, 12288] },
};

// A headless run of a tour: the wall time of each key wait from the
// program's own log; each redraw is the time from one wait to the next.
function headlessTour(command, args, tour) {
  const log = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'veldano-bench-')), 'waits');
  const keys = [...toComparison, ...tour.keys].join(' ');
  spawnSync(command, [...args, '--headless', '--keys', keys], { stdio: 'ignore',
                                                               env: { ...process.env, VELDANO_WAIT_LOG: log } });
  const waits = fs.readFileSync(log, 'utf8').trim().split('\n').map(Number);
  fs.rmSync(path.dirname(log), { recursive: true });
  // The waits: title, menu, problem list, N = 1, then one after each key of the tour.
  const first = toComparison.length;
  const redraws = {};
  tour.steps.forEach((n, i) => { redraws[n] = waits[first + i + 1] - waits[first + i]; });
  return redraws;
}

const { server, base, browser } = await openSite(siteDir);
const waitFor = (page, n) =>
  page.waitForFunction((w) => window.veldano.waiting && window.veldano.waits > w, n, { timeout: 120000 });
const press = async (page, key) => {
  const waits = await page.evaluate(() => window.veldano.waits);
  await page.keyboard.press(key === 'Space' ? ' ' : key);
  await waitFor(page, waits);
  return page.evaluate(() => ({ key: window.veldano.keyMs, frame: window.veldano.frameMs, wait: window.veldano.waitMs,
                                tone: window.veldano.toneMs }));
};
const openPage = async () => {
  const page = await browser.newPage({ locale: 'pl-PL' });
  await page.goto(base + '/');
  await waitFor(page, 0);
  return page;
};

// On the page a finished redraw beeps (70 + 50 ms of real time, none in the
// headless runs): the redraw ends where that beep begins. The picture is
// shown before it.
async function pageTour(tour) {
  const page = await openPage();
  for (const key of toComparison) await press(page, key);
  const redraws = {}, pictures = {};
  for (let i = 0; i < tour.keys.length; i++) {
    const t = await press(page, tour.keys[i]);
    const end = t.tone > t.key && t.tone < t.wait ? t.tone : t.wait;
    redraws[tour.steps[i]] = end - t.key;
    pictures[tour.steps[i]] = t.frame - t.key;
  }
  await page.close();
  return { redraws, pictures };
}

// Page load to the title screen: the first key wait, from the start of
// navigation; key to frame: Down and Up in the main menu.
const titles = [], firstFrames = [], latencies = [];
for (let i = 0; i < rounds; i++) {
  const page = await openPage();
  const t = await page.evaluate(() => ({ title: window.veldano.titleMs, frame: window.veldano.firstFrameMs }));
  titles.push(t.title);
  firstFrames.push(t.frame);
  await press(page, 'Enter');
  for (let j = 0; j < 4; j++) {
    const k = await press(page, j % 2 ? 'ArrowUp' : 'ArrowDown');
    latencies.push(k.frame - k.key);
  }
  await page.close();
}

const wasmArgs = ['--no-experimental-fetch', nodeProgram];
const seen = { page: {}, pictures: {}, node: {}, desktop: {} };
const note = (where, name, redraws) => {
  for (const [n, v] of Object.entries(redraws)) (where[name + n] ||= []).push(v);
  (where[name] ||= []).push(sum(Object.values(redraws)));
};
for (let r = 0; r < rounds; r++) {
  for (const [name, tour] of Object.entries(tours)) {
    const page = await pageTour(tour);
    note(seen.page, name, page.redraws);
    note(seen.pictures, name, page.pictures);
    note(seen.node, name, headlessTour('node', wasmArgs, tour));
    note(seen.desktop, name, headlessTour(desktopProgram, [], tour));
  }
}
await browser.close();
server.close();

const row = (label, key) => {
  const [p, w, d] = [seen.page, seen.node, seen.desktop].map((s) => median(s[key]));
  console.log(`  ${label.padEnd(30)}${ms(p)}${ms(w)}${ms(d)}${(p / d).toFixed(2).padStart(10)}x${(w / d).toFixed(2).padStart(10)}x`);
};
console.log(`VELDANO web build, median of ${rounds} rounds`);
console.log(`page load to title screen   ${ms(median(titles))}  (first frame ${ms(median(firstFrames)).trim()})`);
console.log(`key to frame (main menu)    ${ms(median(latencies))}  (largest ${ms(Math.max(...latencies)).trim()})`);
console.log('comparison of methods 1..4 on A     page      node   desktop  page/desktop node/desktop');
row('redraw at N = 1024', 'powers1024');
row('redraw at N = 16384', 'powers16384');
row('redraw at N = 12288', 'threes12288');
row('tour N = 1, 2, 4, ..., 16384', 'powers');
row('tour N = 1, 2, 3, 6, ..., 12288', 'threes');
console.log(`key to finished picture at N = 1024 on the page: ${ms(median(seen.pictures.powers1024)).trim()}`);
