// The site served on a free port of 127.0.0.1 and the headless Chromium
// that opens it, for the tests and the benchmark. The server sends a file's
// compressed copy (.br, .gz) where the browser takes it, as nginx's
// gzip_static does, so that the tests run on the copies a server sends.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { chromium } from './node_modules/playwright-core/index.mjs';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
};

export function serve(siteRoot, options = {}) {
  const dir = path.resolve(siteRoot);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory() ||
        (options.missing && options.missing.includes(path.basename(file)))) {
      res.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Vary': 'Accept-Encoding' };
    // As nginx and Python's http.server send it, without Cache-Control: the
    // browser may keep the file as fresh for a tenth of its age.
    if (options.lastModified) headers['Last-Modified'] = options.lastModified;
    const accepted = req.headers['accept-encoding'] || '';
    let body = file;
    for (const [suffix, encoding] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (accepted.includes(encoding) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = encoding;
        break;
      }
    }
    res.writeHead(200, headers);
    if (req.method === 'HEAD') res.end();
    else fs.createReadStream(body).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Returns { server, base, browser }. Chromium's sandbox does not run as root.
// options.missing: names of files the server answers with 404;
// options.lastModified: the Last-Modified of every file.
export async function openSite(siteRoot, options = {}) {
  const server = await serve(siteRoot, options);
  const base = `http://127.0.0.1:${server.address().port}`;
  const root = process.getuid && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: process.env.VELDANO_CHROMIUM || '/usr/bin/chromium',
    args: root ? ['--no-sandbox'] : [],
  });
  return { server, base, browser };
}
