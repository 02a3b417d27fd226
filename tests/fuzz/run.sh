#!/bin/bash
# Replays the committed corpora, then fuzzes every target for the given number
# of seconds, all three at once; fails if any target finds a fault.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pids=()
for target in command_loop fen move_list; do
    mkdir -p "$work/$target"
    "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$target-" "$work/$target" "$here/corpus/$target" \
        >"$work/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in 0 1 2; do
    target=$(echo command_loop fen move_list | cut -d' ' -f$((i + 1)))
    if wait "${pids[$i]}"; then
        echo "fuzz_$target: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/$target.log" || true)"
    else
        echo "fuzz_$target found a fault:"
        tail -40 "$work/$target.log"
        status=1
    fi
done
exit $status
