// The site served on a free port of 127.0.0.1 and the headless Chromium
// that opens it, for the tests and the benchmark.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { chromium } from './node_modules/playwright-core/index.mjs';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve(siteRoot) {
  const dir = path.resolve(siteRoot);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Returns { server, base, browser }. Chromium's sandbox does not run as root.
export async function openSite(siteRoot) {
  const server = await serve(siteRoot);
  const base = `http://127.0.0.1:${server.address().port}`;
  const root = process.getuid && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: process.env.VELDANO_CHROMIUM || '/usr/bin/chromium',
    args: root ? ['--no-sandbox'] : [],
  });
  return { server, base, browser };
}
