#!/bin/bash
# Packs build-wasm/npm/ as a user gets it, installs the tarball into an empty
# folder and runs what was installed: the `velmora` command with uci, isready,
# a timed go and quit; the wrapper from `import 'velmora'`; and the exports.
# Arguments: the package folder and the version package.json must carry.
set -u
package_dir=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "npm package: $*"; exit 1; }

(cd "$package_dir" && npm pack --silent --pack-destination "$work" >"$work/pack.log" 2>&1) ||
    { cat "$work/pack.log"; fail "npm pack failed"; }
tarball="$work/velmora-$version.tgz"
[ -f "$tarball" ] || fail "no velmora-$version.tgz: $(ls "$work")"
listing=$(tar -tzf "$tarball" | sort | tr '\n' ' ')
for file in package.json LICENSE README.md velmora.js worker.js engine-worker.js ring.js velmora-loader.js velmora.wasm index.mjs browser.mjs session.mjs index.d.ts; do
    [[ " $listing " == *" package/$file "* ]] || fail "the tarball lacks $file: $listing"
done

mkdir "$work/app" && cd "$work/app" && echo '{"private": true}' > package.json
npm install --silent --offline --no-audit --no-fund "$tarball" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "npm install of the tarball failed"; }
[ -x node_modules/.bin/velmora ] || fail "no node_modules/.bin/velmora"

# The installed command as an engine. Each line is sent only after the answer
# before it, and every wait is bounded.
coproc ENGINE { exec node_modules/.bin/velmora; }
expect() {
    local line
    while IFS= read -r -t 10 line <&"${ENGINE[0]}"; do
        [[ "$line" == $1* ]] && { echo "$line"; return 0; }
    done
    fail "no line starting \"$1\" from the installed velmora"
}
echo uci >&"${ENGINE[1]}"
expect "id name Velmora" >/dev/null
expect uciok >/dev/null
echo isready >&"${ENGINE[1]}"
expect readyok >/dev/null
started=$(date +%s%N)
printf 'position startpos moves e2e4\ngo wtime 1000 btime 1000\n' >&"${ENGINE[1]}"
bestmove=$(expect bestmove)
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
[[ "$bestmove" =~ ^bestmove\ [a-h][1-8][a-h][1-8] ]] || fail "the timed go answered: $bestmove"
[ "$elapsed_ms" -lt 1000 ] || fail "the timed go took $elapsed_ms ms of a 1000 ms clock"
echo quit >&"${ENGINE[1]}"
engine_pid=$ENGINE_PID
for _ in $(seq 50); do kill -0 "$engine_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$engine_pid" 2>/dev/null && { kill "$engine_pid"; fail "velmora still runs 5 s after quit"; }
wait "$engine_pid"
status=$?
[ "$status" = 0 ] || fail "velmora ended with status $status after quit"

# The wrapper and the exports, as a node program that installed the package sees them.
cat > wrapper.mjs <<'JS'
import { createEngine } from 'velmora';
import { createRequire } from 'module';
const require = createRequire(import.meta.url);
const worker = require.resolve('velmora/worker');
if (!worker.endsWith('/node_modules/velmora/worker.js')) throw new Error('velmora/worker is ' + worker);
const engine = await createEngine();
engine.send('position startpos moves d2d4');
const answer = await engine.go('go wtime 500 btime 500');
if (!/^bestmove [a-h][1-8][a-h][1-8]/.test(answer)) throw new Error('go answered ' + answer);
await engine.quit();
console.log('wrapper: ' + answer);
JS
timeout 20 node wrapper.mjs || fail "the wrapper failed"
echo "npm package: velmora-$version.tgz installs; velmora answered $bestmove in $elapsed_ms ms and quit with 0"
