'use strict';
// The engine's input: a ring of bytes in a SharedArrayBuffer that one thread
// fills and the engine's thread empties. The engine waits on it (Atomics.wait)
// only when it asks for a byte, and looks without waiting when it polls during
// a search, so "stop" reaches it while it searches. Loaded by require() in node
// and by importScripts() in a browser worker.
(function (exports) {
  const CAPACITY = 1 << 16;  // bytes; a power of two, far above any command line
  // Int32 words ahead of the bytes: positions count every byte ever written or
  // read (wrapping), lines every "\n"; `changed` moves on each write and at the end.
  const WRITTEN = 0, READ = 1, LINES_WRITTEN = 2, LINES_READ = 3, ENDED = 4, CHANGED = 5, WORDS = 6;

  function createRing() {
    return new SharedArrayBuffer(WORDS * 4 + CAPACITY);
  }

  function views(buffer) {
    return { words: new Int32Array(buffer, 0, WORDS), bytes: new Uint8Array(buffer, WORDS * 4, CAPACITY) };
  }

  // The filling side: write() takes bytes (a line with its "\n", or any part of
  // the input), end() marks the end of input. What does not fit waits in order
  // until the engine has read enough.
  function ringWriter(buffer) {
    const { words, bytes } = views(buffer);
    const queue = [];
    let timer = null;
    let ending = false;

    function flush() {
      timer = null;
      while (queue.length) {
        const chunk = queue[0];
        const free = CAPACITY - ((Atomics.load(words, WRITTEN) - Atomics.load(words, READ)) | 0);
        if (free === 0) break;
        const part = chunk.length <= free ? chunk : chunk.subarray(0, free);
        let at = Atomics.load(words, WRITTEN);
        let lines = 0;
        for (let i = 0; i < part.length; i++, at = (at + 1) | 0) {
          bytes[at & (CAPACITY - 1)] = part[i];
          if (part[i] === 10) lines++;
        }
        Atomics.store(words, WRITTEN, at);
        Atomics.add(words, LINES_WRITTEN, lines);
        Atomics.add(words, CHANGED, 1);
        Atomics.notify(words, CHANGED);
        if (part === chunk) queue.shift();
        else queue[0] = chunk.subarray(part.length);
      }
      if (queue.length) timer = setTimeout(flush, 1);
      else if (ending) {
        Atomics.store(words, ENDED, 1);
        Atomics.add(words, CHANGED, 1);
        Atomics.notify(words, CHANGED);
      }
    }

    return {
      write(chunk) {
        if (ending || chunk.length === 0) return;
        queue.push(chunk);
        if (!timer) flush();
      },
      end() {
        ending = true;
        if (!timer) flush();
      },
    };
  }

  // The engine's side, the host functions of platform_wasm.cpp.
  function ringReader(buffer) {
    const { words, bytes } = views(buffer);
    return {
      readByte() {
        for (;;) {
          const changed = Atomics.load(words, CHANGED);
          const ended = Atomics.load(words, ENDED);
          const read = Atomics.load(words, READ);
          if (Atomics.load(words, WRITTEN) !== read) {
            const c = bytes[read & (CAPACITY - 1)];
            if (c === 10) Atomics.add(words, LINES_READ, 1);
            Atomics.store(words, READ, (read + 1) | 0);
            return c;
          }
          if (ended) return -1;
          Atomics.wait(words, CHANGED, changed);
        }
      },
      lineWaiting() {
        const unread = (Atomics.load(words, WRITTEN) - Atomics.load(words, READ)) | 0;
        return Atomics.load(words, LINES_WRITTEN) !== Atomics.load(words, LINES_READ) ||
          Atomics.load(words, ENDED) !== 0 || unread === CAPACITY;
      },
    };
  }

  // Cuts the engine's output into lines without their "\n" for a message port.
  function lineSplitter(post) {
    const decoder = new TextDecoder();
    let partial = '';
    return function write(chunk) {
      const lines = (partial + decoder.decode(chunk, { stream: true })).split('\n');
      partial = lines.pop();
      for (const line of lines) post(line);
      return true;
    };
  }

  exports.createRing = createRing;
  exports.ringWriter = ringWriter;
  exports.ringReader = ringReader;
  exports.lineSplitter = lineSplitter;
})(typeof module === 'object' ? module.exports : (self.VelmoraRing = {}));
