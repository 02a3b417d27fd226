# Thin wrapper over CMake; every target builds what it needs.
JOBS ?= $(shell nproc)
WERROR ?= 0
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON $(if $(filter 1,$(WERROR)),-DVELMORA_WERROR=ON)

.PHONY: pgo build build32 build-sanitize build-fuzz run test test64 test32 test-sanitize fuzz bench

# The 64-bit program and tools in build/.
build:
	cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)

# The 32-bit program and tools in build32/ (needs g++-multilib).
build32:
	cmake -S . -B build32 $(CMAKE_FLAGS) -DVELMORA_M32=ON >/dev/null
	cmake --build build32 -j $(JOBS)

# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/.
build-sanitize:
	cmake -S . -B build-sanitize $(CMAKE_FLAGS) -DVELMORA_SANITIZE=ON >/dev/null
	cmake --build build-sanitize -j $(JOBS)

# Builds and starts the engine, reading UCI on standard input.
run: build
	./build/velmora

# The whole suite against both programs; the 64-bit run also checks that both
# programs print the same lines.
test: test64 test32

test64: build build32
	cd build && VELMORA_PEER_BINARY=$(CURDIR)/build32/velmora ctest --output-on-failure -j $(JOBS)

test32: build32
	cd build32 && VELMORA_PEER_BINARY=$(wildcard $(CURDIR)/build/velmora) ctest --output-on-failure -j $(JOBS)

# The unit and protocol tests under the sanitizers (the long perft counts and the
# timed match games are left out).
test-sanitize: build-sanitize
	cd build-sanitize && VELMORA_PEER_BINARY=$(wildcard $(CURDIR)/build/velmora) ctest --output-on-failure -j $(JOBS) -LE 'long|match'

# libFuzzer targets (clang++) in build-fuzz/.
build-fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS)

# Replays the corpora and fuzzes each target for FUZZ_SECONDS (60) at once.
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# The profile-guided program in build-pgo/: an instrumented build runs the
# bench, then the final build uses what it measured.
pgo:
	cmake -S . -B build-pgo $(CMAKE_FLAGS) -DVELMORA_TESTS=OFF -DVELMORA_PGO=GENERATE >/dev/null
	find build-pgo -name '*.gcda' -delete
	cmake --build build-pgo -j $(JOBS) --clean-first
	./build-pgo/velmora-bench >/dev/null
	cmake -S . -B build-pgo $(CMAKE_FLAGS) -DVELMORA_TESTS=OFF -DVELMORA_PGO=USE >/dev/null
	cmake --build build-pgo -j $(JOBS) --clean-first
	./build-pgo/velmora-bench | tail -2

bench: build
	./build/velmora-bench
