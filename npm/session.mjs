// The promise-based wrapper both entry points share: a line goes out with
// send(), and waitFor() or go() resolve with the first line that answers.
// post(line) sends one line to the engine; the host calls the returned
// function with each line the engine prints.
export const ISOLATION_ERROR = 'info string error:';

export function createSession(post, stop) {
  const listeners = new Set();
  let waiters = [];
  const engine = {
    send(line) {
      post(String(line));
    },
    onLine(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    waitFor(prefix) {
      return new Promise((resolve, reject) => waiters.push({ prefix, resolve, reject }));
    },
    go(command = 'go') {
      const answer = engine.waitFor('bestmove');
      post(command.startsWith('go') ? command : 'go ' + command);
      return answer;
    },
    quit() {
      post('quit');
      return stop();
    },
  };
  function receive(line) {
    for (const listener of listeners) listener(line);
    if (line.startsWith(ISOLATION_ERROR)) {
      const failed = waiters;
      waiters = [];
      for (const w of failed) w.reject(new Error(line.slice(ISOLATION_ERROR.length).trim()));
      return;
    }
    const answered = waiters.filter((w) => line === w.prefix || line.startsWith(w.prefix + ' '));
    waiters = waiters.filter((w) => !answered.includes(w));
    for (const w of answered) w.resolve(line);
  }
  return { engine, receive };
}

// Resolves with the engine once it has answered "uci".
export async function handshake(engine) {
  const ready = engine.waitFor('uciok');
  engine.send('uci');
  await ready;
  return engine;
}
