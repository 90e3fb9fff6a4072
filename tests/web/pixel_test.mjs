// The web build's pixel map under node against binary128 alone
// (pixel_node_test.cpp): every pixel the same.
//
//   node pixel_test.mjs PIXEL_TEST_PROGRAM
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [program] = process.argv.slice(2);
if (!program) {
  console.error('usage: node pixel_test.mjs PIXEL_TEST_PROGRAM');
  process.exit(2);
}
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veldano-pixel-'));
const results = path.join(dir, 'results.txt');
const run = spawnSync('node', ['--no-experimental-fetch', program, results], { encoding: 'utf8' });
const written = fs.existsSync(results) ? fs.readFileSync(results, 'utf8') : '';
fs.rmSync(dir, { recursive: true });
const summary = written.match(/^cases (\d+) decided (\d+) wrong (\d+)$/m);
for (const line of written.trim().split('\n').slice(0, 20)) if (!line.startsWith('cases')) console.log('FAIL ' + line);
if (!summary) {
  console.error(`${program} ended with ${run.status} and no whole list of results: ${run.stderr}`);
  process.exit(1);
}
console.log(`pixel map: ${summary[1]} points on both axes, ${summary[2]} of them decided in doubles: ` +
            `${summary[3]} pixels differ from binary128's`);
process.exit(run.status === 0 && summary[3] === '0' ? 0 : 1);
