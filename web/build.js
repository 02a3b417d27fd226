// Lays out the page as static files that any host sending the two isolation
// headers can serve: the page, the board's and chess.js's files from
// node_modules, and the engine package's folder whole.
//
//   node web/build.js --engine build-wasm/npm --out build-wasm/web
import {cpSync, existsSync, mkdirSync, rmSync} from "node:fs"
import path from "node:path"
import {fileURLToPath} from "node:url"

const here = path.dirname(fileURLToPath(import.meta.url))
const args = process.argv.slice(2)
const value = (flag, fallback) => {
    const at = args.indexOf(flag)
    return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback
}
const engine = path.resolve(value("--engine", path.join(here, "..", "build-wasm", "npm")))
const out = path.resolve(value("--out", path.join(here, "..", "build-wasm", "web")))
const modules = path.join(here, "node_modules")

if (!existsSync(path.join(engine, "worker.js"))) {
    console.error(`web/build.js: no engine package in ${engine} (make build-wasm makes it)`)
    process.exit(1)
}
if (!existsSync(path.join(modules, "cm-chessboard")) || !existsSync(path.join(modules, "chess.js"))) {
    console.error("web/build.js: the page's libraries are missing (npm ci in web/)")
    process.exit(1)
}

rmSync(out, {recursive: true, force: true})
mkdirSync(out, {recursive: true})
const copy = (from, to, filter) => cpSync(from, path.join(out, to), {recursive: true, filter})
const noSources = (file) => !/\.(scss|map)$/.test(file)

copy(path.join(here, "index.html"), "index.html")
copy(path.join(here, "style.css"), "style.css")
copy(path.join(here, "src"), "src")
copy(path.join(modules, "cm-chessboard", "src"), "lib/cm-chessboard/src")
copy(path.join(modules, "cm-chessboard", "assets"), "lib/cm-chessboard/assets", noSources)
copy(path.join(modules, "cm-chessboard", "LICENSE"), "lib/cm-chessboard/LICENSE")
copy(path.join(modules, "chess.js", "dist", "esm", "chess.js"), "lib/chess.js/chess.js")
copy(path.join(modules, "chess.js", "LICENSE"), "lib/chess.js/LICENSE")
copy(engine, "engine")
console.log(`the page is in ${out}`)
