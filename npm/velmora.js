#!/usr/bin/env node
'use strict';
// Velmora as a UCI engine on standard input and output under node. This thread
// only copies standard input into the ring; the engine runs in a worker thread,
// which waits on the ring when idle and looks at it while it searches, and
// writes its lines to standard output itself. Exit status 0 on "quit", at the
// end of input and when the output closes.
const fs = require('fs');
const path = require('path');
const { Worker, isMainThread, workerData, parentPort } = require('worker_threads');
const { createRing, ringWriter, ringReader, lineSplitter } = require('./ring.js');

// Something to wait on for a millisecond when standard output is busy.
const pause = new Int32Array(new SharedArrayBuffer(4));

function writeStandardOutput(chunk) {
  let done = 0;
  while (done < chunk.length) {
    try {
      done += fs.writeSync(1, chunk, done, chunk.length - done);
    } catch (error) {
      // Standard output shared with a non-blocking standard input can be busy.
      if (error.code !== 'EAGAIN') return false;
      Atomics.wait(pause, 0, 0, 1);
    }
  }
  return true;
}

// The engine's thread: the module, with the ring as its input. Its lines go to
// standard output, or as messages to the thread that started it (the wrapper).
function runEngine() {
  const createVelmora = require('./velmora-loader.js');
  const write = workerData.messages ? lineSplitter((line) => parentPort.postMessage(line)) : writeStandardOutput;
  createVelmora({
    velmoraHost: Object.assign(ringReader(workerData.ring), { write }),
    wasmBinary: fs.readFileSync(path.join(__dirname, 'velmora.wasm')),
    // The engine's exit ends this thread with its status.
    quit: (status) => process.exit(status),
  });
}

// Starts the engine in a worker thread; `messages` sends its lines to
// onLine instead of standard output. Returns the worker and the ring's writer.
function startEngine(messages, onLine) {
  const ring = createRing();
  const worker = new Worker(__filename, { workerData: { ring, messages } });
  if (onLine) worker.on('message', onLine);
  return { worker, input: ringWriter(ring) };
}

if (!isMainThread) {
  runEngine();
} else if (require.main === module) {
  const { worker, input } = startEngine(false);
  process.stdin.on('data', (chunk) => input.write(new Uint8Array(chunk)));
  process.stdin.on('end', () => input.end());
  process.stdin.on('error', () => input.end());
  worker.on('error', (error) => {
    process.stderr.write(`velmora: ${error && error.stack ? error.stack : error}\n`);
    process.exit(1);
  });
  worker.on('exit', (status) => process.exit(status));
}

module.exports = { startEngine };
