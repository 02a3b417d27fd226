// Velmora for node programs: the engine in a worker thread of this process.
//   import { createEngine } from 'velmora';
//   const engine = await createEngine();
//   engine.send('position startpos moves e2e4');
//   console.log(await engine.go('go wtime 60000 btime 60000'));   // "bestmove ..."
//   await engine.quit();
import { createRequire } from 'module';
import { createSession, handshake } from './session.mjs';

const { startEngine } = createRequire(import.meta.url)('./velmora.js');

export function createEngine() {
  let receive = () => {};
  const { worker, input } = startEngine(true, (line) => receive(line));
  const exited = new Promise((resolve) => worker.once('exit', resolve));
  const session = createSession((line) => input.write(Buffer.from(line + '\n')), () => exited.then(() => {}));
  receive = session.receive;
  return handshake(session.engine);
}
