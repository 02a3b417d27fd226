// What the page reads from the engine's lines, and how it shows it. No DOM here,
// so node's test runner can check it too.

// The fields of an "info" line that the page shows; null for a line without a
// depth (an "info string", say).
export function parseInfo(line) {
    const words = line.trim().split(/\s+/)
    if (words[0] !== "info") return null
    const info = {}
    for (let i = 1; i < words.length; i++) {
        const word = words[i]
        if (word === "string") break
        if (word === "pv") {
            info.pv = words.slice(i + 1)
            break
        }
        if (word === "score") {
            const kind = words[i + 1]
            const value = Number(words[i + 2])
            if ((kind === "cp" || kind === "mate") && Number.isInteger(value)) {
                info.score = {kind, value}
                i += 2
                const bound = words[i + 1]
                if (bound === "lowerbound" || bound === "upperbound") {
                    info.score.bound = bound
                    i++
                }
            }
            continue
        }
        if (["depth", "seldepth", "time", "nodes", "nps", "hashfull", "multipv"].includes(word)) {
            const value = Number(words[i + 1])
            if (Number.isFinite(value)) info[word] = value
            i++
        }
    }
    return info.depth === undefined ? null : info
}

// "bestmove e2e4 ponder e7e5" -> "e2e4"
export function parseBestmove(line) {
    const words = line.trim().split(/\s+/)
    return words[0] === "bestmove" ? words[1] ?? "" : null
}

// "option name Hash type spin default 16 min 1 max 4096" -> {name, type, default, min, max}
export function parseOption(line) {
    const match = /^option name (.+?) type (\w+)(.*)$/.exec(line.trim())
    if (!match) return null
    const option = {name: match[1], type: match[2]}
    const rest = match[3].trim().split(/\s+/)
    for (let i = 0; i + 1 < rest.length; i += 2) {
        if (["default", "min", "max"].includes(rest[i])) option[rest[i]] = rest[i + 1]
    }
    return option
}

// The engine scores for the side to move; the page shows White's view, as a
// board's evaluation bar does: "+0.34", "-1.20", "#3" (White mates), "#-2".
export function formatScore(score, sideToMove) {
    if (!score) return ""
    const sign = sideToMove === "b" ? -1 : 1
    const value = score.value * sign
    const bound = score.bound === "lowerbound" ? (sign > 0 ? "≥" : "≤")
        : score.bound === "upperbound" ? (sign > 0 ? "≤" : "≥") : ""
    if (score.kind === "mate") return `${bound}#${value}`
    return `${bound}${value >= 0 ? "+" : "-"}${(Math.abs(value) / 100).toFixed(2)}`
}

// "e7e8q" -> {from: "e7", to: "e8", promotion: "q"}
export function uciToMove(uci) {
    const match = /^([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(uci)
    if (!match) return null
    const move = {from: match[1], to: match[2]}
    if (match[3]) move.promotion = match[3]
    return move
}

// The line in SAN with move numbers, played out on a copy of the position
// (a Chess of chess.js); it ends at the first move that is not legal there.
export function pvToSan(position, pv) {
    const parts = []
    for (const uci of pv) {
        const move = uciToMove(uci)
        if (!move) break
        const number = position.moveNumber()
        let played
        try {
            played = position.move(move)
        } catch {
            break
        }
        if (played.color === "w") parts.push(`${number}.`)
        else if (parts.length === 0) parts.push(`${number}…`)
        parts.push(played.san)
    }
    return parts.join(" ")
}

// Milliseconds left -> "4:59", or "0:09.8" in the last ten seconds.
export function formatClock(ms) {
    const left = Math.max(0, ms)
    if (left < 10000) return `0:0${(Math.floor(left / 100) / 10).toFixed(1)}`
    const seconds = Math.ceil(left / 1000)
    const hours = Math.floor(seconds / 3600)
    const minutes = Math.floor(seconds / 60) % 60
    const rest = String(seconds % 60).padStart(2, "0")
    return hours > 0 ? `${hours}:${String(minutes).padStart(2, "0")}:${rest}` : `${minutes}:${rest}`
}
