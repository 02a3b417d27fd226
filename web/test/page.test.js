// The page in headless Chromium against the real engine: served by
// web/server.js from the static build, driven with the mouse on the board.
//
// VELMORA_WEB_ROOT: the static build (../build-wasm/web by default).
// VELMORA_CHROMIUM: the browser (else chromium, chromium-browser or
// google-chrome on PATH). Screenshots go to VELMORA_SCREENSHOTS
// (../build-wasm/web-screenshots).
import {after, before, describe, test} from "node:test"
import assert from "node:assert/strict"
import {execFileSync} from "node:child_process"
import {existsSync, mkdirSync, readFileSync} from "node:fs"
import path from "node:path"
import {fileURLToPath} from "node:url"
import {chromium} from "playwright-core"
import {serve} from "../server.js"

const here = path.dirname(fileURLToPath(import.meta.url))
const repo = path.join(here, "..", "..")
const root = path.resolve(process.env.VELMORA_WEB_ROOT || path.join(repo, "build-wasm", "web"))
const shots = path.resolve(process.env.VELMORA_SCREENSHOTS || path.join(repo, "build-wasm", "web-screenshots"))
const version = /ENGINE_VERSION\[\] = "(.*)";/.exec(readFileSync(path.join(repo, "src", "uci", "version.h"), "utf8"))[1]
const WAIT = 20000

function findChromium() {
    if (process.env.VELMORA_CHROMIUM) return process.env.VELMORA_CHROMIUM
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
        try {
            return execFileSync("sh", ["-c", `command -v ${name}`], {encoding: "utf8"}).trim()
        } catch {}
    }
    throw new Error("no Chromium on PATH (apt-get install chromium, or set VELMORA_CHROMIUM)")
}

let browser, isolated, plain
const timings = {startup: [], stopByMove: [], stopByMouse: [], stopByScript: []}

before(async () => {
    assert.ok(existsSync(path.join(root, "index.html")), `no page in ${root} (make web builds it)`)
    mkdirSync(shots, {recursive: true})
    isolated = await serve({root, port: 0})
    plain = await serve({root, port: 0, isolation: false})
    // Playwright gives the browser a new empty profile; these flags keep it
    // from reaching out of this machine.
    browser = await chromium.launch({
        executablePath: findChromium(),
        headless: true,
        args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync"],
    })
})

after(async () => {
    await browser?.close()
    isolated?.close()
    plain?.close()
    const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)]
    const ms = (value) => `${value.toFixed(1)} ms`
    if (timings.startup.length) {
        console.log(`in-page start-up to uciok: median ${ms(median(timings.startup))}, ` +
            `worst ${ms(Math.max(...timings.startup))} (${timings.startup.length} page loads)`)
    }
    const stops = {stopByMove: "a move on the board", stopByMouse: "the mouse on Stop", stopByScript: "a script's click on Stop"}
    for (const [key, what] of Object.entries(stops)) {
        const list = timings[key]
        if (list.length) {
            console.log(`"stop" during go infinite to bestmove, sent on ${what}: median ${ms(median(list))}, ` +
                `worst ${ms(Math.max(...list))} (${list.length})`)
        }
    }
})

// A page with the engine started; `problems` gathers the console's errors
// and the page's uncaught exceptions.
async function openPage(query = "", server = isolated) {
    const context = await browser.newContext({viewport: {width: 1100, height: 900}})
    const page = await context.newPage()
    const problems = []
    page.on("console", (message) => {
        if (message.type() === "error") problems.push(`console: ${message.text()}`)
    })
    page.on("pageerror", (error) => problems.push(`page: ${error.message}`))
    await page.goto(`http://localhost:${server.address().port}/${query}`)
    if (server === isolated) {
        await page.waitForFunction(() => window.velmora?.state().games > 0, null, {timeout: WAIT})
        timings.startup.push(await state(page, "startupMs"))
    }
    return {page, problems, close: () => context.close()}
}

const state = (page, key) => page.evaluate((name) => window.velmora.state()[name], key)

// The board draws its squares anew when it turns, so a square found a moment
// ago may be gone: look again until one stays.
async function squareCentre(page, square) {
    for (let tries = 0; ; tries++) {
        const box = await page.locator(`#board rect.square[data-square="${square}"]`).boundingBox({timeout: WAIT})
        if (box) return {x: box.x + box.width / 2, y: box.y + box.height / 2}
        assert.ok(tries < 20, `no square ${square} on the board`)
        await page.waitForTimeout(50)
    }
}

async function drag(page, from, to) {
    const start = await squareCentre(page, from)
    const end = await squareCentre(page, to)
    await page.mouse.move(start.x, start.y)
    await page.mouse.down()
    await page.mouse.move(end.x, end.y, {steps: 8})
    await page.mouse.up()
}

async function clickMove(page, from, to) {
    for (const square of [from, to]) {
        const point = await squareCentre(page, square)
        await page.mouse.click(point.x, point.y)
    }
}

// A new game with this clock, begun from the page's controls.
async function newGame(page, minutes, increment) {
    const games = await state(page, "games")
    await page.fill("#minutes", String(minutes))
    await page.fill("#increment", String(increment))
    await page.click("#new-game")
    await page.waitForFunction((n) => window.velmora.state().games === n, games + 1, {timeout: WAIT})
}

async function waitForMoves(page, count) {
    await page.waitForFunction((n) => window.velmora.state().moves.length === n, count, {timeout: WAIT})
}

async function screenshot(page, name) {
    await page.waitForTimeout(400) // the board's move animations end
    await page.screenshot({path: path.join(shots, `${name}.png`)})
}

describe("the page", {timeout: 300000}, () => {
    test("starts the engine and shows its name", async () => {
        const {page, problems, close} = await openPage()
        await screenshot(page, "started")
        assert.equal(await page.textContent("#engine-name"), `Velmora ${version}`)
        assert.match(await page.textContent("#status"), /Your move/)
        assert.deepEqual(problems, [])
        await close()
    })

    test("plays the engine with the mouse, the engine answering within its clock", async () => {
        const {page, problems, close} = await openPage()
        await newGame(page, 0.5, 0)
        assert.deepEqual((await state(page, "clock")).running, "w")
        await drag(page, "e2", "e4")
        await waitForMoves(page, 2)
        await clickMove(page, "g1", "f3")
        await waitForMoves(page, 4)
        await screenshot(page, "played")

        const seen = await page.evaluate(() => window.velmora.state())
        assert.deepEqual(seen.moves.slice(0, 1).concat(seen.moves[2]), ["e2e4", "g1f3"])
        const goes = seen.log.filter(([, direction, line]) => direction === ">" && line.startsWith("go "))
        assert.equal(goes.length, 2)
        for (const [, , line] of goes) assert.match(line, /^go wtime \d+ btime \d+ winc 0 binc 0$/)
        assert.match(seen.log.find(([, d, line]) => d === ">" && line.startsWith("position"))[2],
            /^position startpos moves e2e4$/)
        assert.equal(seen.thinkTimes.length, 2)
        for (const {ms, clockBefore} of seen.thinkTimes) assert.ok(ms < clockBefore, `${ms} ms of ${clockBefore}`)
        assert.ok(seen.clock.b > 0 && seen.result === null)
        assert.match(await page.textContent("#status"), /Your move/)
        assert.equal(await page.locator("#moves .move").count(), 4)
        assert.deepEqual(problems, [])
        await close()
    })

    test("analyses until stopped, and again after a move on the board", async () => {
        const {page, problems, close} = await openPage()
        await page.check("#mode-analyse")
        // Stopped by a move, then by the mouse on Stop, then by a click from a
        // script (which does not wait for the frame that input brings).
        const rounds = 7
        for (let round = 0; round < rounds; round++) {
            // This search's figures on the page (they are drawn a frame after
            // they come): depth, a score such as +0.17 or #-3, and a line.
            await page.waitForFunction(() => {
                const seen = window.velmora.state()
                const text = (id) => document.querySelector(id).textContent
                return seen.searching === "analyse" && seen.info?.depth >= 6 && Number(text("#depth")) >= 6 &&
                    /^[≥≤]?([+-]\d+\.\d\d|#-?\d+)$/.test(text("#score")) && text("#pv") !== ""
            }, null, {timeout: WAIT})
            if (round === 0) {
                assert.match(await page.textContent("#pv"), /^1\. [a-hNBRQKO]/)
                // A move while the engine analyses: it stops and begins anew.
                await drag(page, "d2", "d4")
                await page.waitForFunction(() => {
                    const seen = window.velmora.state()
                    return seen.searching === "analyse" &&
                        seen.log.filter(([, d, line]) => d === ">" && line === "go infinite").length === 2
                }, null, {timeout: WAIT})
                assert.deepEqual(await state(page, "moves"), ["d2d4"])
                continue
            }
            if (round === 1) await screenshot(page, "analysing")
            if (round < 4) await page.click("#analyse")
            else await page.$eval("#analyse", (button) => button.click())
            await page.waitForFunction(() => window.velmora.state().searching === null, null, {timeout: WAIT})
            await page.waitForFunction(() => /^best move: \S+$/.test(document.querySelector("#bestmove").textContent))
            if (round === 1) await screenshot(page, "analysis-stopped")
            await page.click("#analyse")
        }
        const seen = await page.evaluate(() => window.velmora.state())
        assert.equal(seen.moves.join(" "), "d2d4")
        assert.ok(seen.log.some(([, d, line]) => d === ">" && line === "position startpos moves d2d4"))
        assert.equal(seen.stopLatencies.length, rounds)
        timings.stopByMove.push(seen.stopLatencies[0])
        timings.stopByMouse.push(...seen.stopLatencies.slice(1, 4))
        timings.stopByScript.push(...seen.stopLatencies.slice(4))
        assert.deepEqual(problems, [])
        await close()
    })

    test("finishes a short game: the engine's one legal move, then mate on the board", async () => {
        // Black, the engine, can only play h6; then Rb8 mates.
        const fen = "k7/p1K4p/P7/7P/8/8/8/1R6 b - - 0 1"
        const {page, problems, close} = await openPage(`?fen=${encodeURIComponent(fen)}`)
        // The engine is thinking on the first game's clock; the new game's is short.
        await newGame(page, 0.2, 0)
        await waitForMoves(page, 1)
        assert.deepEqual(await state(page, "moves"), ["h7h6"])
        await drag(page, "b1", "b8")
        await page.waitForFunction(() => window.velmora.state().result !== null, null, {timeout: WAIT})
        await screenshot(page, "mated")
        assert.equal(await state(page, "result"), "Checkmate: White wins (1-0)")
        assert.equal(await page.textContent("#status"), "Checkmate: White wins (1-0)")
        assert.equal(await state(page, "searching"), null)
        const sent = (await state(page, "log")).filter(([, d]) => d === ">").map(([, , line]) => line)
        assert.ok(sent.includes(`position fen ${fen}`))
        assert.ok(!sent.includes(`position fen ${fen} moves h7h6 b1b8`), "no search after the mate")
        assert.deepEqual(problems, [])
        await close()
    })

    test("ends the game when the side to move runs out of time", async () => {
        const {page, problems, close} = await openPage()
        await newGame(page, 0.04, 0)
        await page.waitForFunction(() => window.velmora.state().result !== null, null, {timeout: WAIT})
        await screenshot(page, "lost-on-time")
        assert.equal(await state(page, "result"), "White lost on time: Black wins (0-1)")
        assert.equal((await state(page, "clock")).w, 0)
        assert.match(await page.textContent("#clock-w .time"), /^0:00\.0$/)
        assert.equal(await state(page, "searching"), null)
        // The board no longer takes moves.
        await drag(page, "e2", "e4")
        await page.waitForTimeout(300)
        assert.deepEqual(await state(page, "moves"), [])
        assert.deepEqual(problems, [])
        await close()
    })

    test("promotes a pawn to the piece picked in the board's dialog", async () => {
        const {page, problems, close} = await openPage(`?fen=${encodeURIComponent("8/P6k/8/8/8/8/7P/K7 w - - 0 1")}`)
        await newGame(page, 0.2, 0)
        await drag(page, "a7", "a8")
        const knight = page.locator('#board .promotion-dialog-button[data-piece="wn"]')
        await knight.waitFor({timeout: WAIT})
        await screenshot(page, "promotion-dialog")
        await knight.click()
        await waitForMoves(page, 2)
        assert.equal((await state(page, "moves"))[0], "a7a8n")
        await page.locator('#board [data-square="a8"][data-piece="wn"]').waitFor({timeout: WAIT})
        assert.deepEqual(problems, [])
        await close()
    })

    test("takes back, flips and sets the Hash size", async () => {
        const {page, problems, close} = await openPage()
        const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
        // While the engine thinks (on a long clock): the human's move goes
        // back, and the stopped search's figures with it.
        await drag(page, "e2", "e4")
        await page.waitForFunction(() => window.velmora.state().info?.depth >= 5, null, {timeout: WAIT})
        await page.click("#take-back")
        await page.waitForFunction(() => window.velmora.state().searching === null &&
            document.querySelector("#depth").textContent === "–", null, {timeout: WAIT})
        assert.deepEqual(await state(page, "moves"), [])
        assert.equal(await state(page, "fen"), start)
        assert.equal(await page.textContent("#pv"), "")
        // After the engine's answer: both moves go back.
        await newGame(page, 0.2, 0)
        await drag(page, "e2", "e4")
        await waitForMoves(page, 2)
        await page.click("#take-back")
        await page.waitForFunction(() => window.velmora.state().moves.length === 0)
        assert.equal(await state(page, "fen"), start)
        assert.equal(await page.locator("#board [data-piece]").count(), 32)

        const a1 = await squareCentre(page, "a1")
        await page.click("#flip")
        await page.waitForTimeout(500)
        const flipped = await squareCentre(page, "a1")
        assert.ok(flipped.y < a1.y && flipped.x > a1.x, "a1 is top right once flipped")

        await page.fill("#hash", "64")
        await page.press("#hash", "Tab")
        await page.waitForFunction(() => window.velmora.state().log.some(([, d, line]) =>
            d === ">" && line === "setoption name Hash value 64"))
        // The engine goes on after it; a move from the flipped board.
        await drag(page, "d2", "d4")
        await waitForMoves(page, 2)
        await screenshot(page, "took-back-flipped")
        assert.deepEqual(problems, [])
        await close()
    })

    test("without the isolation headers shows the worker's error line", async () => {
        const {page, close} = await openPage("", plain)
        await page.waitForSelector("#error:not([hidden])", {timeout: WAIT})
        await screenshot(page, "no-isolation")
        const text = await page.textContent("#error")
        assert.match(text, /Cross-Origin-Opener-Policy/)
        assert.match(text, /Cross-Origin-Embedder-Policy/)
        assert.equal(await state(page, "ready"), false)
        assert.equal(await page.isDisabled("#new-game"), true)
        await close()
    })
})
