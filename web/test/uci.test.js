// How the page reads the engine's lines and shows what they say.
import {test} from "node:test"
import assert from "node:assert/strict"
import {Chess} from "chess.js"
import {formatClock, formatScore, parseInfo, parseOption, pvToSan} from "../src/uci.js"

test("info lines: the fields shown, and lines that show nothing", () => {
    assert.deepEqual(parseInfo("info depth 12 seldepth 18 time 340 nodes 412345 nps 1212779 hashfull 31 score cp -27 pv e7e5 g1f3"),
        {depth: 12, seldepth: 18, time: 340, nodes: 412345, nps: 1212779, hashfull: 31, score: {kind: "cp", value: -27}, pv: ["e7e5", "g1f3"]})
    assert.deepEqual(parseInfo("info depth 9 score mate -3 lowerbound nodes 10"),
        {depth: 9, score: {kind: "mate", value: -3, bound: "lowerbound"}, nodes: 10})
    assert.deepEqual(parseInfo("info depth 4"), {depth: 4})
    assert.equal(parseInfo("info string depth 4 is a word here"), null)
    assert.equal(parseInfo("bestmove e2e4"), null)
})

test("scores from White's side, whoever is to move", () => {
    const cases = [
        [{kind: "cp", value: 34}, "w", "+0.34"],
        [{kind: "cp", value: 34}, "b", "-0.34"],
        [{kind: "cp", value: 0}, "b", "+0.00"],
        [{kind: "cp", value: -250}, "w", "-2.50"],
        [{kind: "mate", value: 3}, "w", "#3"],
        [{kind: "mate", value: 2}, "b", "#-2"],
        [{kind: "cp", value: 15, bound: "lowerbound"}, "w", "≥+0.15"],
        [{kind: "cp", value: 15, bound: "lowerbound"}, "b", "≤-0.15"],
    ]
    for (const [score, side, shown] of cases) assert.equal(formatScore(score, side), shown, JSON.stringify([score, side]))
})

test("the line in SAN, numbered from the position, up to a move that is not legal", () => {
    assert.equal(pvToSan(new Chess(), ["e2e4", "e7e5", "g1f3"]), "1. e4 e5 2. Nf3")
    const black = new Chess("r3k3/8/8/8/8/8/6p1/4K2R b q - 0 30")
    assert.equal(pvToSan(black, ["e8c8", "e1e2", "g2h1q", "e2e3"]), "30… O-O-O 31. Ke2 gxh1=Q 32. Ke3")
    assert.equal(pvToSan(new Chess(), ["e2e4", "e2e4", "d2d4"]), "1. e4")
})

test("Hash option and clock text", () => {
    assert.deepEqual(parseOption("option name Hash type spin default 16 min 1 max 4096"),
        {name: "Hash", type: "spin", default: "16", min: "1", max: "4096"})
    assert.deepEqual(parseOption("option name Clear Hash type button"), {name: "Clear Hash", type: "button"})
    const cases = [[300000, "5:00"], [299001, "5:00"], [61000, "1:01"], [10000, "0:10"], [9870, "0:09.8"], [-5, "0:00.0"], [3723000, "1:02:03"]]
    for (const [ms, shown] of cases) assert.equal(formatClock(ms), shown, String(ms))
})
