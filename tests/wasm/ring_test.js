'use strict';
// The engine's input ring (npm/ring.js): what the poll sees as waiting, and
// that every byte arrives once and in order across the wrap and the queue.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { createRing, ringWriter, ringReader } = require(path.join(__dirname, '../../npm/ring.js'));

const CAPACITY = 1 << 16;
const bytes = (text) => new TextEncoder().encode(text);

function readText(reader, count) {
  let text = '';
  for (let i = 0; i < count; i++) text += String.fromCharCode(reader.readByte());
  return text;
}

test('the poll sees a whole line, the end of input or a full ring, never part of a line', () => {
  const rows = [
    { name: 'nothing written', write: [], end: false, waiting: false },
    { name: 'half a line', write: ['sto'], end: false, waiting: false },
    { name: 'a line in two pieces', write: ['sto', 'p\n'], end: false, waiting: true },
    { name: 'half a line, then the end', write: ['sto'], end: true, waiting: true },
    { name: 'the end alone', write: [], end: true, waiting: true },
    { name: 'a ring full of one line', write: ['x'.repeat(CAPACITY)], end: false, waiting: true },
  ];
  for (const row of rows) {
    const ring = createRing();
    const writer = ringWriter(ring);
    for (const piece of row.write) writer.write(bytes(piece));
    if (row.end) writer.end();
    assert.strictEqual(ringReader(ring).lineWaiting(), row.waiting, row.name);
  }
});

test('a read line is no longer waiting, the next one is, and the end reads as -1', () => {
  const ring = createRing();
  const writer = ringWriter(ring);
  const reader = ringReader(ring);
  writer.write(bytes('uci\nisready\n'));
  assert.strictEqual(readText(reader, 4), 'uci\n');
  assert.strictEqual(reader.lineWaiting(), true);
  assert.strictEqual(readText(reader, 8), 'isready\n');
  assert.strictEqual(reader.lineWaiting(), false);
  writer.end();
  assert.strictEqual(reader.readByte(), -1);
});

test('bytes past the ring wait in order, across the wrap, and the end comes after them', async () => {
  const ring = createRing();
  const writer = ringWriter(ring);
  const reader = ringReader(ring);
  let sent = '';
  for (let i = 0; sent.length < 3 * CAPACITY; i++) {
    const line = `position startpos moves e2e4 ${i}\n`;
    writer.write(bytes(line));
    sent += line;
  }
  writer.end();
  let received = '';
  while (received.length < sent.length) {
    // The queued part moves into the ring on the writer's timer, as space frees.
    if (!reader.lineWaiting()) await new Promise((resolve) => setTimeout(resolve, 2));
    else received += String.fromCharCode(reader.readByte());
  }
  assert.strictEqual(received, sent);
  assert.strictEqual(reader.readByte(), -1);
});
