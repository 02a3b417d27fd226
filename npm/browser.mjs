// Velmora for pages: the engine in a Web Worker (worker.js, beside this file;
// the page must be cross-origin isolated, see the README).
//   import { createEngine } from 'velmora';
//   const engine = await createEngine();
//   engine.onLine((line) => console.log(line));
//   console.log(await engine.go('go wtime 60000 btime 60000'));
import { createSession, handshake } from './session.mjs';

export function createEngine(workerUrl = new URL('./worker.js', import.meta.url)) {
  const worker = new Worker(workerUrl);
  const session = createSession((line) => worker.postMessage(line), () => {
    worker.terminate();
    return Promise.resolve();
  });
  worker.onmessage = (event) => session.receive(String(event.data));
  return handshake(session.engine);
}
