// The web build's speed, against the desktop: page load to the title screen,
// key to frame, and the redraw of the comparison of methods at N = 1024 and
// 16384 (on the page, in the wasm headless build under node, and in the
// desktop's headless build).
//
//   node web_bench.mjs SITE_DIR NODE_PROGRAM DESKTOP_PROGRAM
import { spawnSync } from 'node:child_process';

import { openSite } from '../../tests/web/site.mjs';

const [siteDir, nodeProgram, desktopProgram] = process.argv.slice(2);
if (!desktopProgram) {
  console.error('usage: node web_bench.mjs SITE_DIR NODE_PROGRAM DESKTOP_PROGRAM');
  process.exit(2);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => x.toFixed(1).padStart(8) + ' ms';
const toComparison = 'Enter 1 Enter';  // the methods of orders 1..4 on problem A, N = 1
const doublings = (k) => ' Enter'.repeat(k);

// A headless run's wall time; the redraw at N = 2^k is the difference of the
// runs that stop after k and after k - 1 doublings.
function runTime(command, args, keys) {
  const start = process.hrtime.bigint();
  spawnSync(command, [...args, '--headless', '--keys', keys], { stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e6;
}
function headlessRedraw(command, args, k) {
  const times = [];
  for (let i = 0; i < 5; i++)
    times.push(runTime(command, args, toComparison + doublings(k)) - runTime(command, args, toComparison + doublings(k - 1)));
  return median(times);
}

const { server, base, browser } = await openSite(siteDir);
const waitFor = (page, n) =>
  page.waitForFunction((w) => window.veldano.waiting && window.veldano.waits > w, n, { timeout: 120000 });
const press = async (page, key) => {
  const waits = await page.evaluate(() => window.veldano.waits);
  await page.keyboard.press(key);
  await waitFor(page, waits);
  return page.evaluate(() => ({ key: window.veldano.keyMs, frame: window.veldano.frameMs, wait: window.veldano.waitMs,
                                tone: window.veldano.toneMs }));
};

// Page load to the title screen: the first key wait, from the start of navigation.
const titles = [], firstFrames = [];
for (let i = 0; i < 7; i++) {
  const page = await browser.newPage({ locale: 'pl-PL' });
  await page.goto(base + '/');
  await waitFor(page, 0);
  const t = await page.evaluate(() => ({ title: window.veldano.titleMs, frame: window.veldano.firstFrameMs }));
  titles.push(t.title);
  firstFrames.push(t.frame);
  await page.close();
}

// Key to frame: Down and Up in the main menu, the menu bar redrawn.
const page = await browser.newPage({ locale: 'pl-PL' });
await page.goto(base + '/');
await waitFor(page, 0);
await press(page, 'Enter');
const latencies = [];
for (let i = 0; i < 20; i++) {
  const t = await press(page, i % 2 ? 'ArrowUp' : 'ArrowDown');
  latencies.push(t.frame - t.key);
}

// The comparison: each Enter doubles N and redraws all four windows.
await press(page, '1');
await press(page, 'Enter');
// A finished redraw beeps (70 + 50 ms of real time on the page, none in
// the headless runs): the redraw ends where that beep begins.
const pageRedraw = {};
for (let k = 1; k <= 14; k++) {
  const t = await press(page, 'Enter');
  pageRedraw[1 << k] = (t.tone > t.key && t.tone < t.wait ? t.tone : t.wait) - t.key;
}
await browser.close();
server.close();

const wasmArgs = ['--no-experimental-fetch', nodeProgram];
console.log('VELDANO web build');
console.log(`page load to title screen   ${ms(median(titles))}  (first frame ${ms(median(firstFrames)).trim()}, median of 7)`);
console.log(`key to frame (main menu)    ${ms(median(latencies))}  (median of 20, largest ${ms(Math.max(...latencies)).trim()})`);
console.log('comparison redraw            page        wasm/node   desktop     page/desktop');
for (const n of [1024, 16384]) {
  const k = Math.log2(n);
  const wasm = headlessRedraw('node', wasmArgs, k);
  const desktop = headlessRedraw(desktopProgram, [], k);
  console.log(`  N = ${String(n).padEnd(6)}            ${ms(pageRedraw[n])} ${ms(wasm)} ${ms(desktop)}   ${(pageRedraw[n] / desktop).toFixed(2)}x`);
}
