#!/bin/bash
# Replays the committed corpora, then fuzzes every target for the given number
# of seconds, all three at once; fails if any target finds a fault, or an input
# that takes longer than unit_timeout seconds: every search is bounded in nodes,
# so slowness is a finding, not a wait.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
unit_timeout=5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pids=()
for target in command_loop fen move_list; do
    mkdir -p "$work/$target"
    "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$unit_timeout" -print_final_stats=1 \
        -artifact_prefix="$work/$target-" "$work/$target" "$here/corpus/$target" \
        >"$work/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in 0 1 2; do
    target=$(echo command_loop fen move_list | cut -d' ' -f$((i + 1)))
    if wait "${pids[$i]}"; then
        awk -v t="fuzz_$target" '/INITED cov:/ {c0 = $4; f0 = $6} /DONE +cov:/ {c1 = $4; f1 = $6}
            /^stat::number_of_executed_units:/ {runs = $2} /^stat::new_units_added:/ {added = $2}
            /^stat::slowest_unit_time_sec:/ {slowest = $2}
            END {printf "%s: %s runs, %s new inputs, coverage %s -> %s (features %s -> %s), slowest input %s s\n",
                 t, runs, added, c0, c1, f0, f1, slowest}' "$work/$target.log"
    else
        echo "fuzz_$target found a fault:"
        tail -40 "$work/$target.log"
        status=1
    fi
done
exit $status
