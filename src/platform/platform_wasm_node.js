// Put before each WebAssembly program's loader (--pre-js). Under node 18 and
// later the loader would fetch() its .wasm by file path, which fails: it is
// handed the binary from beside the loader instead (the npm package's scripts,
// which rename the engine's loader, hand it over themselves).
if (typeof process == 'object' && typeof require == 'function' && !Module['wasmBinary'] && !Module['instantiateWasm']) {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
}
// The tools never read input; their output is the loader's printf.
if (!Module['velmoraHost'] && typeof process == 'object' && typeof require == 'function') {
  Module['velmoraHost'] = {
    readByte: function () { return -1; },
    lineWaiting: function () { return true; },
    write: function (bytes) { require('fs').writeSync(1, bytes); return true; },
  };
}
