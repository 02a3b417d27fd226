'use strict';
// Velmora for a page: start this script with `new Worker(url)`, post one UCI
// line as a string, and every line the engine prints comes back as one string
// message. A message to a worker that is searching would wait until the search
// ends, so this worker only forwards: it copies each line into the ring that the
// engine, in a worker of its own (engine-worker.js), looks at while it searches.
// SharedArrayBuffer exists only in a cross-origin isolated page.
(function () {
  const here = self.location.href;
  if (typeof SharedArrayBuffer !== 'function' || self.crossOriginIsolated === false) {
    self.postMessage('info string error: Velmora needs a cross-origin isolated page (SharedArrayBuffer): ' +
      'serve it with the headers Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp');
    return;
  }
  importScripts(new URL('ring.js', here).href);
  const ring = VelmoraRing.createRing();
  const input = VelmoraRing.ringWriter(ring);
  const encoder = new TextEncoder();
  const engine = new Worker(new URL('engine-worker.js', here).href);
  engine.onmessage = (event) => self.postMessage(event.data);
  engine.onerror = (event) => {
    self.postMessage('info string error: ' + (event.message || 'the engine failed to start'));
    event.preventDefault();
  };
  engine.postMessage({ ring });
  self.onmessage = (event) => input.write(encoder.encode(String(event.data) + '\n'));
})();
