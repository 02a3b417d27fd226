#!/bin/bash
# The release programs in dist/, one a target, each linked statically, and the
# npm package with the WebAssembly engine, with SHA256SUMS. Each target's bench
# runs (under its emulator, node for the package) and must print the native
# counts, position by position. The 64-bit Linux program is the
# profile-guided one (what that gains: doc/speed.md).
# Run by `make dist`, which checks the cross compilers and emulators first and
# passes CMAKE_FLAGS, JOBS and QEMU_AARCH64.
set -u
cd "$(dirname "$0")/../.."

version=$(sed -n 's/^constexpr char ENGINE_VERSION\[\] = "\(.*\)";/\1/p' src/uci/version.h)
dist_name=velmora-$(echo "$version" | tr 'A-Z ' 'a-z-')
# target, build folder, toolchain file, program suffix, emulator
targets="linux-x86:build-dist-x86:i686-linux-gnu::
         linux-arm64:build-dist-arm64:aarch64-linux-gnu::$QEMU_AARCH64
         windows-x86-64:build-dist-windows:x86_64-w64-mingw32:.exe:wine"

tools/dist/pgo_build.sh build-dist-x86-64 -DVELMORA_WERROR=ON -DVELMORA_STATIC=ON || exit 1
for t in $targets; do
    IFS=: read -r target dir toolchain suffix emulator <<< "$t"
    cmake -S . -B "$dir" --no-warn-unused-cli $CMAKE_FLAGS -DVELMORA_WERROR=ON -DVELMORA_TESTS=OFF \
        -DCMAKE_TOOLCHAIN_FILE="cmake/$toolchain.cmake" >/dev/null &&
        cmake --build "$dir" -j "$JOBS" --target velmora velmora-bench || exit 1
done
cmake -S . -B build-dist-wasm --no-warn-unused-cli $CMAKE_FLAGS -DVELMORA_WERROR=ON -DVELMORA_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake >/dev/null &&
    cmake --build build-dist-wasm -j "$JOBS" --target velmora-npm velmora-bench || exit 1
rm -rf dist && mkdir dist

# $1 target, $2 build folder, $3 the engine's command, $4 the bench's: the
# engine names itself and the bench prints the native counts.
check_program() {
    local answer
    answer=$(printf 'uci\nquit\n' | $3 | head -1)
    [ "$answer" = "id name Velmora $version" ] || { echo "make dist: the $1 program answers: $answer"; exit 1; }
    $4 | tr -d '\r' | grep -E '^(position|total)' > "$2/bench-counts.txt"
    echo "$1 bench signature: $(sed -n 's/^total nodes: //p' "$2/bench-counts.txt")"
    cmp -s build-dist-x86-64/bench-counts.txt "$2/bench-counts.txt" && grep -q '^total' "$2/bench-counts.txt" ||
        { echo "make dist: the $1 bench counts differ from the native ones:"
          diff build-dist-x86-64/bench-counts.txt "$2/bench-counts.txt"; exit 1; }
}

# One Wine session for the Windows runs, as `make test-windows` begins it.
{ { wineserver -p30 && wineboot; } </dev/null >/dev/null 2>&1 || true; }
for t in linux-x86-64:build-dist-x86-64::: $targets; do
    IFS=: read -r target dir toolchain suffix emulator <<< "$t"
    cp "$dir/velmora$suffix" "dist/$dist_name-$target$suffix" &&
        ${toolchain:+$toolchain-}strip "dist/$dist_name-$target$suffix" || exit 1
    check_program "$target" "$dir" "$emulator dist/$dist_name-$target$suffix" "$emulator $dir/velmora-bench$suffix"
done
check_program npm build-dist-wasm "node build-dist-wasm/npm/velmora.js" "node build-dist-wasm/velmora-bench.js"
(cd build-dist-wasm/npm && npm pack --silent --pack-destination ../../dist >/dev/null) || exit 1
(cd dist && sha256sum velmora-* > SHA256SUMS) || exit 1
ls -l dist && cat dist/SHA256SUMS
