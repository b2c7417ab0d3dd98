// The page's service worker: it keeps all the files of one build of the page
// in a cache named after that build and answers the page's requests from it,
// so that a page opened once reads its issue with no network.
// A new build (this file changed) is fetched whole into a cache of its own
// while the old cache still answers; the page lets the new worker take over
// once the page has all its files, and the old cache is then removed, so one
// load never mixes the files of two builds. The build fills in the version and
// the files.
'use strict';

const kVersion = '@VERSION@';
const kFiles = [
  '@FILES@',
];
const kCache = `velmira-${kVersion}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    try {
      // Checked with the server, not taken unchecked from the browser's cache:
      // the files of this build. Unchanged files cost a "not modified" each.
      await cache.addAll(kFiles.map((file) => new Request(file, {cache: 'no-cache'})));
    } catch (error) {
      // Not whole: the next load tries again, and the old build answers meanwhile.
      await caches.delete(kCache);
      throw error;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('velmira-') && name !== kCache) await caches.delete(name);
    }
  })());
});

// The page asks for this once it has all its files.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page at any query (?issue=...) is the one page.
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && name === '') name = 'index.html';
  if (!kFiles.includes(name)) return;  // anything else, as if there were no worker
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    return (await cache.match(name)) || fetch(request);
  })());
});
