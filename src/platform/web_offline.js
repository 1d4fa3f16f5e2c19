// The page's service worker: keeps the page, its manifest and icons, so that
// after one visit the page opens at the telescope with no network. The
// network comes first (a newer page is taken and kept as soon as it is
// there); what was kept answers only when it fails.
'use strict';
const cacheName = 'talven';
const kept = ['./', 'index.html', 'talven.webmanifest', 'talven-192.png', 'talven-512.png'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(cacheName).then(cache => cache.addAll(kept)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', event => {
  const request = event.request;
  const address = new URL(request.url);
  if (request.method !== 'GET' || address.origin !== self.location.origin) return;
  // One copy of the page whatever its address's clock setting.
  address.search = '';
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(address.href, response.clone());
      return response;
    } catch (failure) {
      const answer = await cache.match(address.href);
      if (answer) return answer;
      throw failure;
    }
  })());
});
