// The page's service worker: it keeps all the files of one build of the page
// in a cache named after its scope and that build and answers the page's
// requests from it, so that a page opened once reads its issue with no
// network; the other issues of its site that a reader opened, in a cache of
// their own.
// A new build (this file changed) is fetched whole into a cache of its own
// while the old cache still answers; the page lets the new worker take over
// once the page has all its files, and the old cache is then removed, so one
// load never mixes the files of two builds. The build fills in the version and
// the files, each with the SHA-256 of its contents.
'use strict';

const kVersion = '@VERSION@';
const kFileHashes = new Map([
  ['@FILES@', ''],
]);
const kFiles = [...kFileHashes.keys()];
// Of those, kept when first asked for, or where the first visit fetched
// them, not fetched for the cache: the icons, the issue's archive
// (saved on request), the poster of ?autostart=0, the sample's index and the
// catalogues (a reader needs one).
const kFilesWhenUsed = new Set([
  '@FILES_WHEN_USED@',
]);
// Copies of the page on one origin (/a/, /b/) each keep their own caches,
// named after the worker's scope; each worker removes only its own.
const kCachePrefix = `velmira ${self.registration.scope} `;
const kCache = `${kCachePrefix}${kVersion}`;
// The other issues a reader opened (?issue= on this site) are kept in a
// cache of their own that a new build leaves alone, so that what was read
// once reads offline: at most kIssuesKept folders, fewer when the storage
// is nearly full, the one read longest ago removed first.
const kIssueCache = `${kCachePrefix}issues`;
const kIssuesKept = 32;
const kIssueFile = /^(file00[12]\.dat|[a-z0-9]{3}\.vel|index\.json|issue\.ini|poster\.png)$/i;
const kOrder = '/.velmira-issues-order';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    try {
      await Promise.all(kFiles.map(async (name) => {
        const response = await BuildsFile(name, kFilesWhenUsed.has(name));
        if (response) await cache.put(name, response);
      }));
    } catch (error) {
      // Not whole: the next load tries again, and the old build answers meanwhile.
      await caches.delete(kCache);
      throw error;
    }
  })());
});

async function Sha256(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
  return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The file name of this build: the copy the browser keeps, where the page
// has just fetched it (its page at the folder's address), if it is this
// build's by its hash; else asked of the server, unless keptOnly (then null).
async function BuildsFile(name, keptOnly) {
  const kept = name === 'index.html' ? ['./', name] : [name];
  for (const address of kept) {
    try {
      const response = await fetch(new Request(address, {cache: 'only-if-cached', mode: 'same-origin'}));
      if (response.ok && await Sha256(response.clone()) === kFileHashes.get(name)) return response;
    } catch (error) {
      // Not kept: from the server.
    }
  }
  if (keptOnly) return null;
  const response = await fetch(new Request(name, {cache: 'no-cache'}));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  return response;
}

// Caches of the builds before caches were named by scope: "velmira-" and
// the build's version, and the one cache of issues every copy on the origin
// shared. A build's cache tells whose it was by what it holds: the page at
// its worker's scope.
const kOldCache = /^velmira-(?!issues$)/;
const kOldIssueCache = 'velmira-issues';

// Whether the old build's cache name holds this copy's page: it was the
// cache of this scope's worker, which this one replaces.
async function OwnOldCache(name) {
  const cache = await caches.open(name);
  return Boolean(await cache.match(new URL('index.html', self.registration.scope).href));
}

// Removes this scope's caches of other builds, and its old-named ones; the
// old shared issue cache goes once no old build's cache is left to use it.
// Another scope's caches, named either way, are its worker's to remove.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      const own = name.startsWith(kCachePrefix) ? name !== kCache && name !== kIssueCache :
                  kOldCache.test(name) && await OwnOldCache(name);
      if (own) await caches.delete(name);
    }
    const left = await caches.keys();
    if (left.includes(kOldIssueCache) && !left.some((name) => kOldCache.test(name))) {
      await caches.delete(kOldIssueCache);
    }
  })());
});

// The page asks for this once it has all its files.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The folders kept, the one read last at the end.
async function KeptFolders(cache) {
  const order = await cache.match(kOrder);
  return order ? order.json() : [];
}

// Each file of an issue says its folder was read; one at a time, so that
// no folder is lost from the order.
let keeping = Promise.resolve();
function Keep(cache, folder) {
  keeping = keeping.then(async () => {
    const folders = (await KeptFolders(cache)).filter((kept) => kept !== folder);
    folders.push(folder);
    const estimate = navigator.storage && navigator.storage.estimate ?
      await navigator.storage.estimate() : {};
    const full = estimate.quota && estimate.usage > estimate.quota * 0.8;
    let drop = Math.max(0, folders.length - kIssuesKept);
    if (full && folders.length > 1) drop = Math.max(drop, 1);
    for (const oldest of folders.splice(0, drop)) {
      for (const request of await cache.keys()) {
        if (new URL(request.url).pathname.startsWith(oldest)) await cache.delete(request);
      }
    }
    await cache.put(kOrder, new Response(JSON.stringify(folders)));
  }).catch(() => {
    // A cache the browser refused: the issue reads online as before.
  });
  return keeping;
}

// An issue's file from this site: from the network, kept; with no network,
// as kept.
async function IssueFile(request, url) {
  const cache = await caches.open(kIssueCache);
  const folder = url.pathname.slice(0, url.pathname.lastIndexOf('/') + 1);
  try {
    const response = await fetch(request);
    if (response.ok) {
      await cache.put(request, response.clone());
      await Keep(cache, folder);
    }
    return response;
  } catch (error) {
    const kept = await cache.match(request);
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin) return;
  const inScope = url.pathname.startsWith(scope.pathname);
  const sample = inScope && kFiles.includes(url.pathname.slice(scope.pathname.length));
  if (!sample && kIssueFile.test(url.pathname.split('/').pop())) {
    event.respondWith(IssueFile(request, url));
    return;
  }
  if (!inScope) return;
  // The page at any query (?issue=...) is the one page.
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && name === '') name = 'index.html';
  const whenUsed = kFilesWhenUsed.has(name);
  if (!kFileHashes.has(name)) return;  // anything else, as if there were no worker
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(name);
    if (kept) return kept;
    const response = await fetch(request);
    if (whenUsed && response.ok) await cache.put(name, response.clone());
    return response;
  })());
});
