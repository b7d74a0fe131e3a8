// sw.js: keeps every file of the page in a cache of its build, so the game plays with no network.
// build-web.sh writes the build's name in (a digest of the files): a new build is a new worker,
// which fetches its files, takes over and drops the old cache. The saves live in IndexedDB,
// which no cache change touches.
'use strict';

const BUILD = '@JIGSAW_BUILD@';
const CACHE = 'jigsaw16-' + BUILD;
const FILES = ['index.html', 'shell.js', 'style.css', 'jigsaw16.js', 'jigsaw16.wasm', 'jigsaw16.data',
  'manifest.webmanifest', 'icons/jigsaw16-192.png', 'icons/jigsaw16-512.png'];

self.addEventListener('install', (event) => {
  // 'no-cache' asks the server again but lets it answer "not modified" for what the browser has
  // just loaded: a first visit does not fetch everything twice, and a new build is never mixed
  // with files of the old one from the browser's cache.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('jigsaw16-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries the host options (index.html?args=/N): any address of the page is index.html.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
