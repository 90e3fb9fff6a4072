// Keeps the site for use without a network: the files of one build in one
// cache, named after the build, so that a new build replaces the old cache
// whole. A file is taken from the cache first. The site's other files (a
// teacher's catalogue) come from the network while there is one, and a copy
// of each is kept, so that a lesson opened once also works offline.
'use strict';

const build = '@VELDANO_BUILD@';
const cacheName = 'veldano-' + build;
const files = [@VELDANO_SITE_FILES@];
// Not named veldano-...: a new build must not throw the teacher's files away.
const keptName = 'lesson-files-of-veldano';

// Past the browser's own cache: a server without Cache-Control (nginx, Python's
// http.server as they come) lets it keep the old build's files for days.
self.addEventListener('install', (event) => {
  const requests = files.map((f) => new Request(f, { cache: 'no-cache' }));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('veldano-') && n !== cacheName)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The page under any address options (?lang=en, ?mono) is the one page.
  const key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((cached) => cached || fromNetworkKept(request)));
});

// The network's answer, a copy kept; a file the server no longer has is
// forgotten; without a network, the copy kept, marked as such for the page.
async function fromNetworkKept(request) {
  const kept = await caches.open(keptName);
  let response;
  try {
    response = await fetch(request);
  } catch (e) {
    const copy = await kept.match(request);
    if (!copy) throw e;
    const headers = new Headers(copy.headers);
    headers.set('X-Veldano-Kept', '1');
    return new Response(copy.body, { status: copy.status, statusText: copy.statusText, headers });
  }
  if (response.ok) await kept.put(request, response.clone());
  else if (response.status === 404 || response.status === 410) await kept.delete(request);
  return response;
}
