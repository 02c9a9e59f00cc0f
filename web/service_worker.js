// The page's service worker: it keeps the page's files, all of one build, so that a second visit
// starts at once and without a network, and the page can be added to a home screen. Each build
// writes its own version below (cmake/web_dist.cmake), so a new build's worker fills a cache of
// its own with every file before it serves any, and the old cache goes only when the old worker
// is no longer serving a page: one page's files all come from one build, never a mix of two.
const version = "@BUILD_VERSION@";
const cacheName = "iroiro-" + version;
const files = ["./", "index.html", "loader.js", "manifest.webmanifest", "iroiro-48.png", "iroiro-256.png",
               "iroiro.js", "iroiro.wasm", "iroiro.data"];

self.addEventListener("install", function (event) {
  // Asked of the server anew (a stale copy in the browser's HTTP cache would mix builds).
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(files.map(function (file) { return new Request(file, {cache: "no-cache"}); }));
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith("iroiro-") && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }));
});

// The page found this build waiting while its show had not started: this build serves it now.
self.addEventListener("message", function (event) {
  if (event.data === "take-over") self.skipWaiting();
});

// The page's own files from this build's cache (the address's options aside); anything else
// from the network.
self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(request, {ignoreSearch: true});
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
