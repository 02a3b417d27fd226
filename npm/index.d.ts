// A Velmora engine, in a worker thread under node or a Web Worker in a page.
export interface Engine {
  /** Sends one UCI line ("position startpos moves e2e4", "stop", ...). */
  send(line: string): void;
  /** Calls listener with every line the engine prints; returns a function that stops it. */
  onLine(listener: (line: string) => void): () => void;
  /** Resolves with the next line whose first word is `prefix` ("readyok", "bestmove"). */
  waitFor(prefix: string): Promise<string>;
  /** Sends a go command ("go wtime 60000 btime 60000 winc 1000 binc 1000"; the engine reads the clocks, not movetime or depth) and resolves with the "bestmove" line. */
  go(command?: string): Promise<string>;
  /** Sends "quit" and resolves once the engine has ended. */
  quit(): Promise<void>;
}

/**
 * Starts the engine and resolves once it has answered "uci". In a page, the
 * worker script is worker.js beside the package's files unless `workerUrl`
 * names it, and the page must be served with Cross-Origin-Opener-Policy:
 * same-origin and Cross-Origin-Embedder-Policy: require-corp; without them the
 * promise rejects with the engine's error line.
 */
export function createEngine(workerUrl?: string | URL): Promise<Engine>;
