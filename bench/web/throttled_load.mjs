// The first visit over a slow school link: Chromium's network throttling
// (1.6 Mbit/s each way, 150 ms latency), an empty cache, no service worker
// yet. Prints, as medians, the first paint (the loading line), the first
// frame of the program and the title screen's key wait, from the start of
// navigation, and the bytes that came over the link.
//
//   node throttled_load.mjs URL [RUNS]
import { chromium } from '../../tests/web/node_modules/playwright-core/index.mjs';

const [url, runsText] = process.argv.slice(2);
if (!url) {
  console.error('usage: node throttled_load.mjs URL [RUNS]');
  process.exit(2);
}
const runs = Number(runsText) || 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const root = process.getuid && process.getuid() === 0;
const browser = await chromium.launch({ executablePath: process.env.VELDANO_CHROMIUM || '/usr/bin/chromium',
                                        args: root ? ['--no-sandbox'] : [] });
const rows = [];
for (let i = 0; i < runs; i++) {
  const context = await browser.newContext({ locale: 'pl-PL' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  const bytesPerS = 1.6e6 / 8;
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: bytesPerS,
                                                       uploadThroughput: bytesPerS });
  await page.goto(url);
  await page.waitForFunction(() => window.veldano && window.veldano.titleMs !== null, null, { timeout: 60000 });
  rows.push(await page.evaluate(() => ({
    paint: (performance.getEntriesByName('first-paint')[0] || {}).startTime,
    frame: window.veldano.firstFrameMs,
    title: window.veldano.titleMs,
    bytes: performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .filter((e) => !e.name.endsWith('sw.js')).reduce((sum, e) => sum + e.transferSize, 0),
  })));
  await context.close();
}
await browser.close();
const ms = (x) => Math.round(x) + ' ms';
console.log(`first visit at 1.6 Mbit/s, 150 ms, median of ${runs}:`);
console.log(`  loading line painted ${ms(median(rows.map((r) => r.paint)))}, first frame ${ms(median(rows.map((r) => r.frame)))}, ` +
            `title screen ${ms(median(rows.map((r) => r.title)))}; ${Math.round(median(rows.map((r) => r.bytes)) / 1024)} KB over the link`);
