// Serves a folder on localhost with the two headers that isolate the page
// across origins: without them a page has no SharedArrayBuffer, which the
// engine's worker needs to hear "stop" while it searches.
//
//   node web/server.js [--root DIR] [--port N] [--no-isolation]
import {createServer} from "node:http"
import {createReadStream} from "node:fs"
import {stat} from "node:fs/promises"
import path from "node:path"
import {fileURLToPath} from "node:url"

export const ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
}

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".wasm": "application/wasm",
    ".map": "application/json; charset=utf-8",
    ".md": "text/plain; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
}

// Resolves with the listening server; port 0 takes a free one.
export function serve({root, port = 8000, host = "127.0.0.1", isolation = true}) {
    const base = path.resolve(root)
    const server = createServer(async (request, response) => {
        const headers = {"Cache-Control": "no-cache", ...(isolation ? ISOLATION_HEADERS : {})}
        let file
        try {
            const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname)
            file = path.join(base, path.normalize(name))
            if (file !== base && !file.startsWith(base + path.sep)) throw new Error("outside the root")
            if ((await stat(file)).isDirectory()) file = path.join(file, "index.html")
            const info = await stat(file)
            if (request.method !== "GET" && request.method !== "HEAD") {
                response.writeHead(405, {...headers, Allow: "GET, HEAD"}).end()
                return
            }
            response.writeHead(200, {
                ...headers,
                "Content-Type": TYPES[path.extname(file).toLowerCase()] ?? "application/octet-stream",
                "Content-Length": info.size,
            })
            if (request.method === "HEAD") return response.end()
            createReadStream(file).pipe(response)
        } catch {
            response.writeHead(404, {...headers, "Content-Type": "text/plain; charset=utf-8"}).end("not found\n")
        }
    })
    return new Promise((resolve, reject) => {
        server.once("error", reject)
        server.listen(port, host, () => resolve(server))
    })
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2)
    const value = (flag, fallback) => {
        const at = args.indexOf(flag)
        return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback
    }
    const root = value("--root", path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "build-wasm", "web"))
    const isolation = !args.includes("--no-isolation")
    const server = await serve({root, port: Number(value("--port", 8000)), isolation})
    const {port} = server.address()
    console.log(`serving ${path.resolve(root)} at http://localhost:${port}/` +
        (isolation ? "" : " without the isolation headers"))
}
