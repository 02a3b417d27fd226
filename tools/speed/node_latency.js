#!/usr/bin/env node
'use strict';
// Start-up and "stop" latency of the node program, as a GUI sees them over pipes.
//   node tools/speed/node_latency.js [PROGRAM] [RUNS]
// PROGRAM defaults to build-wasm/npm/velmora.js, RUNS to 9. For each run: the
// time from starting `node PROGRAM` to its "uciok", then "go infinite", and after
// 300 ms "stop", and the time from writing "stop" to reading "bestmove". Prints
// each run and the medians and worst cases.
const { spawn } = require('child_process');
const path = require('path');

const program = process.argv[2] || path.join(__dirname, '../../build-wasm/npm/velmora.js');
const runs = Number(process.argv[3] || 9);

function run() {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const ms = (since) => Number(process.hrtime.bigint() - since) / 1e6;
    const engine = spawn(process.execPath, [program], { stdio: ['pipe', 'pipe', 'inherit'] });
    const timer = setTimeout(() => {
      engine.kill();
      reject(new Error('no answer within 10 s'));
    }, 10000);
    let pending = '';
    let startup = 0;
    let stopSent = 0n;
    engine.stdout.on('data', (chunk) => {
      pending += chunk;
      let newline;
      while ((newline = pending.indexOf('\n')) >= 0) {
        const line = pending.slice(0, newline);
        pending = pending.slice(newline + 1);
        if (line === 'uciok') {
          startup = ms(started);
          engine.stdin.write('go infinite\n');
          setTimeout(() => {
            stopSent = process.hrtime.bigint();
            engine.stdin.write('stop\n');
          }, 300);
        } else if (line.startsWith('bestmove')) {
          const stop = ms(stopSent);
          engine.stdin.end('quit\n');
          engine.on('exit', () => {
            clearTimeout(timer);
            resolve({ startup, stop });
          });
        }
      }
    });
    engine.stdin.write('uci\n');
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const results = [];
  for (let i = 0; i < runs; i++) {
    const r = await run();
    results.push(r);
    console.log(`run ${i + 1}: uciok after ${r.startup.toFixed(1)} ms, bestmove ${r.stop.toFixed(2)} ms after stop`);
  }
  const startup = results.map((r) => r.startup);
  const stop = results.map((r) => r.stop);
  console.log(`start-up to uciok: median ${median(startup).toFixed(1)} ms, worst ${Math.max(...startup).toFixed(1)} ms`);
  console.log(`stop to bestmove: median ${median(stop).toFixed(2)} ms, worst ${Math.max(...stop).toFixed(2)} ms`);
})().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
