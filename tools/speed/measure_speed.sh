#!/usr/bin/env bash
# Speed of the search, measured two ways that hold on a busy machine.
#
#   measure_speed.sh ipn BUILD_DIR [DEPTH] [OUT_DIR]
#     Instructions per node under callgrind: every instruction of one whole
#     velmora-bench run (default depth 7) divided by its total nodes. Writes the
#     per-function profile (callgrind_annotate) to OUT_DIR (default /tmp).
#     Build with debug information so the profile names lines:
#       cmake -S . -B build-prof -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g
#
#   measure_speed.sh pairs BENCH_A BENCH_B [PAIRS] [CPU]
#     Nodes per second in paired runs: each pair runs both benches back to back
#     on one core (default CPU 2), alternating which goes first; prints each pair
#     and the medians of A, B and the per-pair ratio B/A (default 9 pairs).
set -euo pipefail

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

bench_nps() { taskset -c "$2" "$1" | awk '/nodes per second/ {print $4}'; }

case "${1:-}" in
ipn)
    build=$2 depth=${3:-7} out=${4:-/tmp}
    name=$(basename "$build")
    file="$out/callgrind.$name.d$depth.out"
    nodes=$(valgrind --tool=callgrind --callgrind-out-file="$file" "$build/velmora-bench" "$depth" 2>/dev/null |
        awk '/total nodes/ {print $3}')
    callgrind_annotate --auto=no --threshold=100 "$file" >"$out/profile.$name.d$depth.txt"
    # Per function, with what is inlined into it: the symbol without its
    # clone and recursion suffixes, in instructions per node.
    awk -v n="$nodes" '/^ *[0-9,]+ \([ 0-9.]+%\)  / && !/PROGRAM TOTALS/ {
            cost = $1; gsub(",", "", cost)
            fn = $0; sub(/^[^)]*%\)  [^:]*:/, "", fn); sub(/^\(anonymous namespace\)::/, "", fn); sub(/\(.*/, "", fn); sub(/ \[.*/, "", fn)
            total[fn] += cost
        } END {for (f in total) printf "%8.1f  %s\n", total[f] / n, f}' "$out/profile.$name.d$depth.txt" |
        awk '$1 >= 0.1' | sort -rn >"$out/functions.$name.d$depth.txt"
    instructions=$(awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}' "$out/profile.$name.d$depth.txt")
    awk -v i="$instructions" -v n="$nodes" -v f="$out/functions.$name.d$depth.txt" \
        'BEGIN {printf "instructions %.0f nodes %.0f per node %.1f (per function: %s)\n", i, n, i / n, f}'
    ;;
pairs)
    a=$2 b=$3 pairs=${4:-9} cpu=${5:-2}
    results=$(mktemp)
    for ((i = 1; i <= pairs; i++)); do
        if ((i % 2)); then
            x=$(bench_nps "$a" "$cpu") y=$(bench_nps "$b" "$cpu")
        else
            y=$(bench_nps "$b" "$cpu") x=$(bench_nps "$a" "$cpu")
        fi
        echo "$x $y" | awk '{printf "pair %d: A %d B %d ratio %.3f\n", n, $1, $2, $2 / $1}' n="$i"
        echo "$x $y" >>"$results"
    done
    echo "median A $(awk '{print $1}' "$results" | median) B $(awk '{print $2}' "$results" | median)" \
        "ratio $(awk '{printf "%.4f\n", $2 / $1}' "$results" | median)"
    rm -f "$results"
    ;;
*)
    sed -n '2,16p' "$0"
    exit 2
    ;;
esac
