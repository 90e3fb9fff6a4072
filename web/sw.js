// Keeps the site for use without a network: the files of one build in one
// cache, named after the build, so that a new build replaces the old cache
// whole. A file is taken from the cache first; what is not there comes from
// the network.
'use strict';

const build = '@VELDANO_BUILD@';
const cacheName = 'veldano-' + build;
const files = [@VELDANO_SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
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
    .then((cached) => cached || fetch(request)));
});
