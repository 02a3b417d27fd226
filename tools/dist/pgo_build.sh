#!/bin/bash
# The profile-guided programs in DIR: an instrumented build runs the bench,
# then the final build uses what it measured.
# Usage: pgo_build.sh DIR [EXTRA CMAKE FLAGS...]; CMAKE_FLAGS and JOBS from make.
set -euo pipefail
dir=$1
shift
cmake -S . -B "$dir" $CMAKE_FLAGS -DVELMORA_TESTS=OFF -DVELMORA_PGO=GENERATE "$@" >/dev/null
find "$dir" -name '*.gcda' -delete
cmake --build "$dir" -j "$JOBS" --clean-first
"./$dir/velmora-bench" >/dev/null
cmake -S . -B "$dir" $CMAKE_FLAGS -DVELMORA_TESTS=OFF -DVELMORA_PGO=USE "$@" >/dev/null
cmake --build "$dir" -j "$JOBS" --clean-first
