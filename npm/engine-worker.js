'use strict';
// The engine's own worker in a browser, started by worker.js with the ring. It
// runs the module, whose input is the ring, and posts each line it prints.
// The loader and the .wasm are found beside this script.
self.onmessage = (event) => {
  self.onmessage = null;
  const here = self.location.href;
  importScripts(new URL('ring.js', here).href, new URL('velmora-loader.js', here).href);
  const wasm = new URL('velmora.wasm', here).href;
  const post = (line) => self.postMessage(line);
  createVelmora({
    velmoraHost: Object.assign(VelmoraRing.ringReader(event.data.ring), { write: VelmoraRing.lineSplitter(post) }),
    locateFile: (file) => new URL(file, here).href,
    instantiateWasm: (imports, receive) => {
      const instantiate = WebAssembly.instantiateStreaming
        ? WebAssembly.instantiateStreaming(fetch(wasm), imports)
        : fetch(wasm).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.instantiate(bytes, imports));
      instantiate.then((result) => receive(result.instance), (error) => post('info string error: ' + error));
      return {};
    },
    // After "quit" the engine's worker has nothing left to do.
    quit: (status, unwind) => {
      self.close();
      throw unwind;
    },
  });
};
