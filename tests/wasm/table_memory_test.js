'use strict';
// A browser may refuse to grow the module's memory (WebAssembly.Memory.grow
// throws): the table then takes the largest size that fits, and the engine
// goes on answering. Run as `node table_memory_test.js PACKAGE_DIR` (default
// build-wasm/npm).
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const packageDir = path.resolve(process.argv[2] || path.join(__dirname, '../../build-wasm/npm'));
const MB = 1 << 20;

// The engine on this thread: all its input is there from the start, so no
// read ever waits, and it ends at the end of input.
function runEngine(input) {
  const createVelmora = require(path.join(packageDir, 'velmora-loader.js'));
  const wasmBinary = require('fs').readFileSync(path.join(packageDir, 'velmora.wasm'));
  const bytes = new TextEncoder().encode(input);
  let at = 0;
  let output = '';
  return new Promise((resolve) => {
    let module = null;
    createVelmora({
      wasmBinary,
      velmoraHost: {
        readByte: () => (at < bytes.length ? bytes[at++] : -1),
        lineWaiting: () => true,
        write: (chunk) => {
          output += new TextDecoder().decode(chunk);
          return true;
        },
      },
      quit: (status, unwind) => {
        resolve({ status, output, memory: module ? module.HEAPU8.length : 0 });
        throw unwind;
      },
    }).then((m) => (module = m));
  });
}

test('memory that will not grow past 96 MB: Hash 1024 takes a smaller table and the engine still answers', async () => {
  const grow = WebAssembly.Memory.prototype.grow;
  let refused = 0;
  WebAssembly.Memory.prototype.grow = function (pages) {
    if (this.buffer.byteLength + pages * 65536 > 96 * MB) {
      refused++;
      throw new RangeError('growth refused');
    }
    return grow.call(this, pages);
  };
  try {
    const { status, output, memory } = await runEngine(
      'setoption name Hash value 1024\nisready\nposition startpos moves e2e4\ngo wtime 200 btime 200\n' +
      'setoption name Hash value 64\nisready\n');
    assert.strictEqual(status, 0);
    assert.ok(refused > 0, 'the 1024 MB table asked for more memory');
    assert.ok(memory <= 96 * MB, `memory grew to ${memory} bytes`);
    const lines = output.split('\n');
    assert.strictEqual(lines.filter((l) => l === 'readyok').length, 2, output);
    assert.ok(lines.some((l) => /^bestmove [a-h][1-8][a-h][1-8]/.test(l)), output);
  } finally {
    WebAssembly.Memory.prototype.grow = grow;
  }
});
