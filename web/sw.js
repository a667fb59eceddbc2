// Keeps the game's files for offline play. The cache is named after the build (its files' sums, written in
// by the build), so a new build's files replace the old ones as soon as the new worker takes over.
const CACHE = 'quillmoor-@BUILD@';
const FILES = ['./', 'index.html', 'quillmoor.js', 'quillmoor.wasm', 'quillmoor.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
                      .then(() => self.clients.claim()));
});

// The game's own files from the cache first, then the network; anything else (the promotion catalogue, a
// store page) is never cached here.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
