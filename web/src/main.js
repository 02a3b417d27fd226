// The page: a board, Velmora in a worker, the page's own clock, and analysis.
import {Chess, DEFAULT_POSITION} from "chess.js"
import {Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE} from "cm-chessboard/src/Chessboard.js"
import {Markers, MARKER_TYPE} from "cm-chessboard/src/extensions/markers/Markers.js"
import {PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE} from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js"
import {formatClock, formatScore, parseBestmove, parseInfo, parseOption, pvToSan, uciToMove} from "./uci.js"

// The engine package's folder, copied whole into the page's build.
const ENGINE_WORKER = new URL("../engine/worker.js", import.meta.url)
const LOG_LINES = 300

const $ = (id) => document.getElementById(id)
const params = new URLSearchParams(location.search)

// A position to start from (?fen=...), for analysis or a set-up game.
let startFen = DEFAULT_POSITION
if (params.has("fen")) {
    try {
        new Chess(params.get("fen"))
        startFen = params.get("fen")
    } catch (error) {
        showError(`The position in the address is not valid: ${error.message}`)
    }
}

const page = {
    game: new Chess(startFen),
    uciMoves: [],
    mode: "play",            // "play" or "analyse"
    humanColor: "w",
    result: null,            // text once the game is over
    clock: {w: 0, b: 0, inc: 0, running: null, since: 0},
    engine: {
        worker: null,
        name: "",
        startedAt: 0,
        startupMs: null,     // worker created -> "uciok"
        ready: false,
        search: null,        // the search running: {purpose, startedAt, stopSentAt, cancelled, sideToMove, position}
        whenIdle: [],        // run once the running search has ended
        whenReady: [],       // run on each "readyok", in order
        stopLatencies: [],   // "stop" -> "bestmove", ms
        thinkTimes: [],      // engine moves in play: {ms, clockBefore}
    },
    info: null,              // the last info line with a score, as shown
    bestmove: null,          // the move an analysis ended on
    games: 0,                // games begun
    log: [],                 // [ms, ">" or "<", line]
    errors: [],
}

const board = new Chessboard($("board"), {
    position: startFen,
    assetsUrl: new URL("../lib/cm-chessboard/assets/", import.meta.url).href,
    style: {borderType: BORDER_TYPE.frame, pieces: {file: "pieces/staunty.svg"}, animationDuration: 150},
    extensions: [{class: Markers, props: {autoMarkers: MARKER_TYPE.square}}, {class: PromotionDialog}],
})

// -------------------------------------------------------------- the engine

// The engine sends many lines a second while it searches: the log and the
// search's figures are drawn once a frame, not once a line.
let drawQueued = false
function drawSoon() {
    if (drawQueued) return
    drawQueued = true
    requestAnimationFrame(() => {
        drawQueued = false
        showInfo()
        const view = $("log")
        if (!view.parentElement.open) return
        view.textContent = page.log.slice(-LOG_LINES).map((entry) => `${entry[1]} ${entry[2]}`).join("\n")
        view.scrollTop = view.scrollHeight
    })
}

function logLine(direction, line) {
    page.log.push([Math.round(performance.now()), direction, line])
    if (page.log.length > 5000) page.log.splice(0, 1000)
    drawSoon()
}

function send(line) {
    logLine(">", line)
    page.engine.worker.postMessage(line)
}

function startEngine() {
    const engine = page.engine
    engine.startedAt = performance.now()
    try {
        engine.worker = new Worker(ENGINE_WORKER)
    } catch (error) {
        showError(`The engine could not start: ${error.message}`)
        return
    }
    engine.worker.onmessage = (event) => {
        for (const line of String(event.data).split(/\r?\n/)) if (line.trim() !== "") onEngineLine(line)
    }
    engine.worker.onerror = (event) => {
        event.preventDefault()
        showError(`The engine failed: ${event.message || "its worker script did not load"}`)
        render()
    }
    setStatus("Starting the engine…")
    send("uci")
}

function onEngineLine(line) {
    logLine("<", line)
    const engine = page.engine
    const first = line.trim().split(/\s+/)[0]
    // The engine's worker tells what went wrong (a page served without the
    // headers it needs, say) in an "info string error" line.
    if (/^(info string )?error\b/i.test(line.trim())) {
        showError(line.trim().replace(/^info string /, ""))
        return render()
    }
    if (first === "info") return onInfo(line)
    if (first === "bestmove") return onBestmove(parseBestmove(line))
    if (first === "readyok") {
        const next = engine.whenReady.shift()
        if (next) next()
        return
    }
    if (first === "id") {
        const match = /^id name (.*)$/.exec(line.trim())
        if (match) {
            engine.name = match[1]
            $("engine-name").textContent = engine.name
            document.title = `${engine.name} — play and analyse`
        }
        return
    }
    if (first === "option") {
        const option = parseOption(line)
        if (option && option.name === "Hash" && option.type === "spin") {
            const hash = $("hash")
            hash.min = option.min
            hash.max = option.max
            hash.value = option.default
        }
        return
    }
    if (first === "uciok") {
        engine.startupMs = performance.now() - engine.startedAt
        $("startup").textContent = `started in ${Math.round(engine.startupMs)} ms`
        afterReady(() => {
            engine.ready = true
            for (const control of document.querySelectorAll("[data-needs-engine]")) control.disabled = false
            newGame()
        })
        return
    }
}

function afterReady(next) {
    page.engine.whenReady.push(next)
    send("isready")
}

function positionLine() {
    const base = startFen === DEFAULT_POSITION ? "position startpos" : `position fen ${startFen}`
    return page.uciMoves.length ? `${base} moves ${page.uciMoves.join(" ")}` : base
}

function startSearch(purpose) {
    const engine = page.engine
    send(positionLine())
    const {w, b, inc} = page.clock
    engine.search = {
        purpose,
        startedAt: performance.now(),
        stopSentAt: null,
        cancelled: false,
        sideToMove: page.game.turn(),
        position: page.game.fen(),
        clockBefore: page.clock[page.game.turn()],
    }
    page.info = null
    page.bestmove = null
    if (purpose === "play") {
        send(`go wtime ${Math.max(1, Math.round(w))} btime ${Math.max(1, Math.round(b))} winc ${inc} binc ${inc}`)
    } else {
        send("go infinite")
    }
    render()
}

// Ends the running search; `next` runs once its "bestmove" is in. A cancelled
// search's move is not played.
function stopSearch({cancel, next}) {
    const search = page.engine.search
    if (!search) {
        if (next) next()
        return
    }
    if (cancel) search.cancelled = true
    if (next) page.engine.whenIdle.push(next)
    if (search.stopSentAt === null) {
        search.stopSentAt = performance.now()
        send("stop")
    }
}

function onBestmove(uci) {
    const engine = page.engine
    const search = engine.search
    if (!search) return
    engine.search = null
    const now = performance.now()
    if (search.stopSentAt !== null) engine.stopLatencies.push(now - search.stopSentAt)
    if (search.purpose === "play" && !search.cancelled) {
        const ms = now - search.startedAt
        engine.thinkTimes.push({ms, clockBefore: search.clockBefore})
        playEngineMove(uci)
    }
    if (search.purpose === "analyse" && !search.cancelled) page.bestmove = uci
    // A cancelled search's figures are of a position no longer on the board.
    if (search.cancelled) page.info = null
    const queued = engine.whenIdle.splice(0)
    for (const next of queued) next()
    render()
}

function onInfo(line) {
    const info = parseInfo(line)
    const search = page.engine.search
    if (!info || !search) return
    // A line without a score (the engine's "info depth N" as it begins a
    // depth) moves the depth on and keeps the last score and line.
    if (info.score === undefined && page.info) {
        page.info = {...page.info, depth: info.depth}
    } else {
        page.info = {...info, sideToMove: search.sideToMove, position: search.position}
    }
}

// -------------------------------------------------------------- the game

function newGame() {
    stopSearch({cancel: true, next: () => {
        page.humanColor = $("side").value
        resetClock()
        page.game = new Chess(startFen)
        page.uciMoves = []
        page.result = null
        page.info = null
        const orientation = page.humanColor === "w" ? COLOR.white : COLOR.black
        if (board.getOrientation() !== orientation) board.setOrientation(orientation)
        board.setPosition(startFen, false)
        board.removeMarkers()
        send("ucinewgame")
        afterReady(() => {
            page.games++
            checkGameOver()
            nextTurn()
        })
    }})
}

// Whoever is to move now: the engine thinks, the human's clock runs, or the
// analysis starts on the new position.
function nextTurn() {
    const engine = page.engine
    if (!engine.ready || engine.search) return render()
    if (page.result) {
        stopClock()
        return render()
    }
    if (page.mode === "analyse") {
        if ($("analyse").dataset.running === "1") startSearch("analyse")
        return render()
    }
    startClock(page.game.turn())
    if (page.game.turn() !== page.humanColor) startSearch("play")
    render()
}

function playMove(move) {
    let played
    try {
        played = page.game.move(move)
    } catch {
        return null
    }
    page.uciMoves.push(played.from + played.to + (played.promotion ?? ""))
    if (page.mode === "play" && page.clock.running === played.color) {
        chargeClock()
        page.clock[played.color] += page.clock.inc
    }
    board.removeMarkers(MARKER_TYPE.square)
    board.addMarker(MARKER_TYPE.square, played.from)
    board.addMarker(MARKER_TYPE.square, played.to)
    checkGameOver()
    return played
}

function playEngineMove(uci) {
    const move = uciToMove(uci)
    const played = move && playMove(move)
    if (!played) {
        console.error(`The engine's move ${uci} is not legal in ${page.game.fen()}`)
        showError(`The engine answered "${uci}", which is not a legal move here.`)
        stopClock()
        return
    }
    board.setPosition(page.game.fen(), true)
    nextTurn()
}

function checkGameOver() {
    const game = page.game
    if (!game.isGameOver()) return
    const winner = game.turn() === "w" ? "Black" : "White"
    if (game.isCheckmate()) page.result = `Checkmate: ${winner} wins (${winner === "White" ? "1-0" : "0-1"})`
    else if (game.isStalemate()) page.result = "Stalemate: draw (½-½)"
    else if (game.isInsufficientMaterial()) page.result = "Draw: neither side can mate (½-½)"
    else if (game.isThreefoldRepetition()) page.result = "Draw by threefold repetition (½-½)"
    else page.result = "Draw by the fifty-move rule (½-½)"
    stopClock()
}

function takeBack() {
    stopSearch({cancel: true, next: () => {
        const undoOne = () => {
            if (!page.game.undo()) return false
            page.uciMoves.pop()
            return true
        }
        if (page.mode === "analyse") {
            undoOne()
        } else if (undoOne()) {
            // Back to a position where the human is to move.
            while (page.game.turn() !== page.humanColor && undoOne()) {}
        }
        page.result = null
        stopClock()
        board.removeMarkers(MARKER_TYPE.square)
        board.setPosition(page.game.fen(), true)
        nextTurn()
    }})
}

function setMode(mode) {
    if (mode === page.mode) return
    stopSearch({cancel: true, next: () => {
        page.mode = mode
        stopClock()
        $("analyse").dataset.running = mode === "analyse" ? "1" : "0"
        nextTurn()
    }})
}

// Analysis on and off; in play this is not offered.
function toggleAnalysis() {
    const button = $("analyse")
    if (button.dataset.running === "1") {
        button.dataset.running = "0"
        stopSearch({cancel: false})
    } else {
        button.dataset.running = "1"
        nextTurn()
    }
    render()
}

function setHash() {
    const hash = $("hash")
    const value = Math.round(Number(hash.value))
    if (!Number.isFinite(value) || value < Number(hash.min) || value > Number(hash.max)) {
        hash.value = hash.defaultValue
        return
    }
    // The table is resized between searches; an analysis goes on afterwards.
    const wasAnalysing = page.engine.search?.purpose === "analyse"
    const wasThinking = page.engine.search?.purpose === "play"
    stopSearch({cancel: true, next: () => {
        send(`setoption name Hash value ${value}`)
        afterReady(() => {
            if (wasAnalysing || wasThinking) nextTurn()
            else render()
        })
    }})
}

// -------------------------------------------------------------- the clock

// Both sides get the chosen time; the increment comes after each move.
function resetClock() {
    const minutes = Number($("minutes").value)
    const increment = Number($("increment").value)
    const base = Number.isFinite(minutes) && minutes > 0 ? Math.round(minutes * 60000) : 300000
    const inc = Number.isFinite(increment) && increment > 0 ? Math.round(increment * 1000) : 0
    page.clock = {w: base, b: base, inc, running: null, since: 0}
}

function chargeClock() {
    const clock = page.clock
    if (!clock.running) return
    const now = performance.now()
    clock[clock.running] -= now - clock.since
    clock.since = now
}

function startClock(color) {
    chargeClock()
    page.clock.running = color
    page.clock.since = performance.now()
}

function stopClock() {
    chargeClock()
    page.clock.running = null
}

function tick() {
    const clock = page.clock
    if (clock.running && !page.result) {
        const left = clock[clock.running] - (performance.now() - clock.since)
        if (left <= 0) {
            const loser = clock.running === "w" ? "White" : "Black"
            const winner = loser === "White" ? "Black" : "White"
            clock[clock.running] = 0
            clock.running = null
            page.result = `${loser} lost on time: ${winner} wins (${winner === "White" ? "1-0" : "0-1"})`
            stopSearch({cancel: true})
            render()
        }
    }
    showClocks()
}

function clockLeft(color) {
    const clock = page.clock
    return clock[color] - (clock.running === color ? performance.now() - clock.since : 0)
}

// -------------------------------------------------------------- the view

function showError(text) {
    page.errors.push(text)
    const banner = $("error")
    banner.hidden = false
    banner.textContent = page.errors.join("\n")
}

function setStatus(text) {
    $("status").textContent = text
}

function showClocks() {
    const play = page.mode === "play"
    const bottom = board.getOrientation() === COLOR.white ? "w" : "b"
    for (const color of ["w", "b"]) {
        const element = $(`clock-${color}`)
        element.querySelector(".time").textContent = formatClock(clockLeft(color))
        element.querySelector(".who").textContent = color === page.humanColor ? "You" : (page.engine.name || "Velmora")
        element.classList.toggle("running", play && page.clock.running === color)
        element.style.order = color === bottom ? 2 : 1
    }
}

function showInfo() {
    const bestmove = page.bestmove
    const info = page.info
    $("depth").textContent = info?.depth ?? "–"
    $("score").textContent = info?.score ? formatScore(info.score, info.sideToMove) : "–"
    $("nodes").textContent = info?.nodes !== undefined ? info.nodes.toLocaleString("en") : "–"
    const nps = info?.nps ?? (info?.time > 0 && info.nodes !== undefined ? Math.round(info.nodes * 1000 / info.time) : undefined)
    $("nps").textContent = nps !== undefined ? nps.toLocaleString("en") : "–"
    $("pv").textContent = info?.pv ? pvToSan(new Chess(info.position), info.pv) : ""
    if (bestmove) {
        const move = uciToMove(bestmove)
        let san = bestmove
        if (move) {
            try {
                san = new Chess(page.game.fen()).move(move).san
            } catch {}
        }
        $("bestmove").textContent = `best move: ${san}`
    } else {
        $("bestmove").textContent = ""
    }
}

function showMoves() {
    const history = page.game.history({verbose: true})
    const list = $("moves")
    list.replaceChildren()
    let number = new Chess(startFen).moveNumber()
    for (const move of history) {
        if (move.color === "w" || list.children.length === 0) {
            const item = document.createElement("li")
            item.value = number
            list.append(item)
            if (move.color === "b") item.append(span("…", "move"))
        }
        list.lastElementChild.append(span(move.san, "move"))
        if (move.color === "b") number++
    }
    list.scrollTop = list.scrollHeight
}

function span(text, className) {
    const element = document.createElement("span")
    element.className = className
    element.textContent = text
    return element
}

function render() {
    const engine = page.engine
    const analyse = page.mode === "analyse"
    document.body.dataset.mode = page.mode
    $("mode-play").checked = !analyse
    $("mode-analyse").checked = analyse
    const running = $("analyse").dataset.running === "1"
    $("analyse").textContent = running ? "Stop" : "Analyse"
    showMoves()
    showClocks()
    drawSoon()

    let status
    if (!engine.ready) status = page.errors.length ? "The engine is not running." : "Starting the engine…"
    else if (page.result) status = page.result
    else if (analyse) status = engine.search ? "Analysing…" : "Analysis stopped. Move for either side."
    else if (engine.search) status = `${engine.name || "Velmora"} is thinking…`
    else status = `Your move (${page.humanColor === "w" ? "White" : "Black"}).`
    setStatus(status)
    document.body.dataset.state = page.result ? "over" : engine.search ? "searching" : "idle"

    // The human moves on the board: in play on their own turn, in analysis for
    // either side; never while the engine is choosing a move in play.
    const canMove = engine.ready && !page.result &&
        (analyse || (!engine.search && page.game.turn() === page.humanColor))
    const input = !canMove ? "none" : analyse ? "both" : page.humanColor
    if (input !== boardInput) {
        if (boardInput !== "none") board.disableMoveInput()
        if (input !== "none") board.enableMoveInput(onMoveInput, input === "both" ? undefined : input === "w" ? COLOR.white : COLOR.black)
        boardInput = input
    }
}
let boardInput = "none"


function onMoveInput(event) {
    switch (event.type) {
        case INPUT_EVENT_TYPE.moveInputStarted: {
            const moves = page.game.moves({square: event.squareFrom, verbose: true})
            board.addLegalMovesMarkers(moves)
            return moves.length > 0
        }
        case INPUT_EVENT_TYPE.validateMoveInput: {
            board.removeLegalMovesMarkers()
            const moves = page.game.moves({square: event.squareFrom, verbose: true})
                .filter((move) => move.to === event.squareTo)
            if (moves.length === 0) return false
            if (moves[0].promotion) {
                board.showPromotionDialog(event.squareTo, moves[0].color, (result) => {
                    if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
                        humanMove({from: event.squareFrom, to: event.squareTo, promotion: result.piece.charAt(1)})
                    } else {
                        board.setPosition(page.game.fen(), true)
                    }
                })
                return true
            }
            humanMove({from: event.squareFrom, to: event.squareTo})
            return true
        }
        case INPUT_EVENT_TYPE.moveInputCanceled:
            board.removeLegalMovesMarkers()
            return
    }
}

// The board has shown the piece's move; once its input has ended it takes
// chess.js's position (castling's rook, an en passant capture, a promotion),
// and the engine's turn or the analysis of the new position begins.
function humanMove(move) {
    const played = playMove(move)
    board.state.moveInputProcess.then(() => {
        board.setPosition(page.game.fen(), true)
        if (!played) return
        if (page.engine.search?.purpose === "analyse") stopSearch({cancel: true, next: nextTurn})
        else nextTurn()
    })
}

// -------------------------------------------------------------- wiring

$("new-game").addEventListener("click", newGame)
$("flip").addEventListener("click", () => {
    board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white, true)
    showClocks()
})
$("take-back").addEventListener("click", takeBack)
$("analyse").addEventListener("click", toggleAnalysis)
$("mode-play").addEventListener("change", () => setMode("play"))
$("mode-analyse").addEventListener("change", () => setMode("analyse"))
$("hash").addEventListener("change", setHash)
$("log").parentElement.addEventListener("toggle", drawSoon)
setInterval(tick, 100)

// What the page's tests read; nothing in the page depends on it.
window.velmora = {
    state: () => ({
        engineName: page.engine.name,
        games: page.games,
        ready: page.engine.ready,
        startupMs: page.engine.startupMs,
        stopLatencies: page.engine.stopLatencies.slice(),
        thinkTimes: page.engine.thinkTimes.slice(),
        searching: page.engine.search?.purpose ?? null,
        mode: page.mode,
        fen: page.game.fen(),
        moves: page.uciMoves.slice(),
        result: page.result,
        clock: {w: clockLeft("w"), b: clockLeft("b"), inc: page.clock.inc, running: page.clock.running},
        info: page.info,
        errors: page.errors.slice(),
        log: page.log.slice(),
    }),
}

resetClock()
render()
startEngine()
