#!/bin/bash
# Times velmora-perft beside stockfish's "go perft" in turns on one processor
# core, start position depth 6 and the middlegame position depth 5, and prints
# each program's median wall time over the rounds.
# usage: tools/perft/race_stockfish.sh [ROUNDS] [VELMORA_PERFT...]
# (STOCKFISH names the referee, /usr/games/stockfish by default; CORE the core, 2)
set -euo pipefail
rounds=${1:-9}
shift || true
programs=("${@:-build/velmora-perft}")
stockfish=${STOCKFISH:-/usr/games/stockfish}
core=${CORE:-2}
names=("start position depth 6" "middlegame depth 5")
fens=("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1")
depths=(6 5)
counts=(119060324 193690690)

# Seconds one run takes; stops the race if the count is wrong.
time_run() {
    local expected=$1 out start end
    shift
    start=$EPOCHREALTIME
    out=$(taskset -c "$core" "$@")
    end=$EPOCHREALTIME
    if ! grep -Eq "(^|Nodes searched: )$expected\$" <<<"$out"; then
        echo "wrong count from $*" >&2
        exit 1
    fi
    echo "$end - $start" | bc
}

# The referee reads its commands from a pipe; the core is inherited.
stockfish_perft=(bash -c 'printf "position fen %s\ngo perft %s\nquit\n" "$1" "$2" | "$0"' "$stockfish")

median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {printf "%.3f", v[int((NR + 1) / 2)]}'; }

for i in 0 1; do
    declare -A times=()
    for _ in $(seq "$rounds"); do
        times[stockfish]+="$(time_run "${counts[$i]}" "${stockfish_perft[@]}" "${fens[$i]}" "${depths[$i]}") "
        for p in "${programs[@]}"; do times[$p]+="$(time_run "${counts[$i]}" "$p" "${fens[$i]}" "${depths[$i]}") "; done
    done
    echo "${names[$i]}, median of $rounds rounds:"
    for p in stockfish "${programs[@]}"; do printf '  %-40s %s s\n' "$p" "$(median <<<"${times[$p]}")"; done
    unset times
done
