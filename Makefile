# The commands that build, test and release; CMake does the building, each target what it needs.
JOBS ?= $(shell nproc)
WERROR ?= 0
MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
# Wine's own diagnostics would bury the tests' output.
export WINEDEBUG ?= -all
# 1: a part of the suite this machine cannot run fails instead of being skipped.
VELMORA_REQUIRE_ALL ?= 0
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON $(if $(filter 1,$(WERROR)),-DVELMORA_WERROR=ON)

# $(call configure_and_build,DIR,EXTRA CMAKE FLAGS)
# A toolchain file is read only when a build folder is first configured; later
# runs would warn that it went unused.
configure_and_build = cmake -S . -B $(1) --no-warn-unused-cli $(CMAKE_FLAGS) $(2) >/dev/null && cmake --build $(1) -j $(JOBS)

# $(call available,TEST,WHAT,PACKAGE): true when the shell command TEST passes;
# otherwise prints one line naming what is skipped and the package that brings
# it, and is false (with VELMORA_REQUIRE_ALL=1 it ends the recipe with an error).
available = { { $(1); } >/dev/null 2>&1 || { \
	$(if $(filter 1,$(VELMORA_REQUIRE_ALL)),echo "missing: $(2) needs apt-get install $(3)"; exit 1,echo "skipped: $(2) (apt-get install $(3))"; false); }; }
# $(call require,TEST,WHAT,PACKAGE): the same, but always an error.
require = { { $(1); } >/dev/null 2>&1 || { echo "missing: $(2) needs apt-get install $(3)"; exit 1; }; }
HAVE_I686 = command -v i686-linux-gnu-g++
QEMU_AARCH64 = $(firstword $(shell command -v qemu-aarch64 qemu-aarch64-static 2>/dev/null))
HAVE_ARM64 = command -v aarch64-linux-gnu-g++ && test -n "$(QEMU_AARCH64)"
HAVE_WINDOWS = command -v x86_64-w64-mingw32-g++-posix && command -v wine
HAVE_STOCKFISH = command -v stockfish || test -x /usr/games/stockfish
HAVE_WASM = command -v em++ && command -v node && command -v npm

.PHONY: web serve test-web pgo install dist format check-format build build32 build-arm64 build-windows build-wasm build-sanitize build-fuzz run test test64 test32 test-arm64 test-windows test-wasm test-sanitize fuzz bench

# The 64-bit program and tools in build/.
build:
	$(call configure_and_build,build)

# The 32-bit x86 program and tools in build32/, with Debian's i686 cross compiler.
build32:
	@if [ -f build32/CMakeCache.txt ] && ! grep -q i686-linux-gnu.cmake build32/CMakeCache.txt; then rm -rf build32; fi
	$(call configure_and_build,build32,-DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake)

# The 64-bit ARM program and tools in build-arm64/, with Debian's aarch64 cross
# compiler; qemu-aarch64 runs them here.
build-arm64:
	$(call configure_and_build,build-arm64,-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake)

# The 64-bit Windows program and tools in build-windows/, with Debian's MinGW-w64
# cross compiler; Wine runs them here.
build-windows:
	$(call configure_and_build,build-windows,-DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake)

# The WebAssembly program and tools in build-wasm/, with Debian's emscripten;
# node runs them here. build-wasm/npm/ holds the npm package's files, which a
# page can also serve as they are.
build-wasm:
	@$(call require,$(HAVE_WASM),make build-wasm,emscripten nodejs npm)
	$(call configure_and_build,build-wasm,-DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake)

# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/.
build-sanitize:
	$(call configure_and_build,build-sanitize,-DVELMORA_SANITIZE=ON)

# Builds and starts the engine, reading UCI on standard input.
run: build
	./build/velmora

# The whole suite for every program this machine can build and run; each part
# it cannot is skipped with one line naming the package that brings it. The
# foreign programs' runs also check that they print the native program's lines;
# the long perft counts run once, natively.
test: test64 test32 test-arm64 test-windows test-wasm test-web

test64: build
	@$(call available,$(HAVE_STOCKFISH),the match games against stockfish,stockfish) || true
	@if $(HAVE_I686) >/dev/null 2>&1; then $(MAKE) build32; fi
	cd build && VELMORA_PEER_BINARY=$(if $(shell $(HAVE_I686) 2>/dev/null),$(CURDIR)/build32/velmora) \
		VELMORA_REQUIRE_ALL=$(VELMORA_REQUIRE_ALL) ctest --output-on-failure -j $(JOBS)

test32: build
	@if $(call available,$(HAVE_I686),the 32-bit x86 program and its comparison with the native one,g++-i686-linux-gnu); then \
		$(MAKE) build32 && cd build32 && VELMORA_PEER_BINARY=$(CURDIR)/build/velmora \
		VELMORA_REQUIRE_ALL=$(VELMORA_REQUIRE_ALL) ctest --output-on-failure -j $(JOBS) -LE long; fi

# Under qemu-aarch64: the test programs, and the programs they start.
test-arm64: build
	@if $(call available,$(HAVE_ARM64),the 64-bit ARM program and its comparison with the native one,g++-aarch64-linux-gnu qemu-user); then \
		$(MAKE) build-arm64 && cd build-arm64 && VELMORA_PEER_BINARY=$(CURDIR)/build/velmora \
		VELMORA_REQUIRE_ALL=$(VELMORA_REQUIRE_ALL) ctest --output-on-failure -j $(JOBS) -LE long; fi

# Under Wine: the unit and protocol tests as Windows programs, the protocol tests
# starting the engine as a Windows GUI does and polling a Windows pipe, once with
# lines ended by "\n" and once by "\r\n"; then the native protocol tests driving
# the Windows programs over the pipes a Linux GUI would give them. A Windows
# program can start a Linux one under Wine but cannot wait for it, so there the
# peer of the cross-build test is the Windows engine itself, sent "\n".
WINDOWS_PROGRAMS = VELMORA_BINARY=$(CURDIR)/build-windows/velmora.exe \
	VELMORA_BENCH_BINARY=$(CURDIR)/build-windows/velmora-bench.exe \
	VELMORA_PERFT_BINARY=$(CURDIR)/build-windows/velmora-perft.exe VELMORA_EMULATOR=wine
# The first Windows program of a Wine session starts Wine's service processes,
# which keep that program's standard streams, and by default the server ends the
# session whenever no program runs, refusing programs that connect meanwhile
# ("recvmsg: Connection reset by peer"). One session for the whole run, begun
# here with its streams on /dev/null and held 30 s past the last program: no
# test waits on a service holding its pipe, and none meets a closing server.
# Where a server runs already, it is used as it is.
WINE_SESSION_UP = { { wineserver -p30 && wineboot; } </dev/null >/dev/null 2>&1 || true; }
test-windows: build
	@if $(call available,$(HAVE_WINDOWS),the 64-bit Windows program with its protocol tests through Windows pipes and its comparison with the native one,g++-mingw-w64-x86-64 wine wine64); then \
		$(MAKE) build-windows && $(WINE_SESSION_UP) && (cd build-windows && \
		export VELMORA_PEER_BINARY=$(CURDIR)/build-windows/velmora.exe VELMORA_REQUIRE_ALL=$(VELMORA_REQUIRE_ALL) && \
		ctest --output-on-failure -j $(JOBS) -LE long && \
		VELMORA_LINE_END=crlf ctest --output-on-failure -j $(JOBS) -L protocol) && \
		cd build && $(WINDOWS_PROGRAMS) VELMORA_PEER_BINARY=$(CURDIR)/build/velmora \
		VELMORA_REQUIRE_ALL=$(VELMORA_REQUIRE_ALL) ctest --output-on-failure -j $(JOBS) -L protocol; fi

# Under node: the unit tests as WebAssembly, the npm package installed from its
# tarball, the match games with the node program (build-wasm/npm/velmora.js)
# as the engine, then the native protocol tests driving the node program and
# the tools, and fastchess's UCI compliance check where fastchess is found.
WASM_PROGRAMS = VELMORA_BINARY=$(CURDIR)/build-wasm/npm/velmora.js \
	VELMORA_BENCH_BINARY=$(CURDIR)/build-wasm/velmora-bench.js \
	VELMORA_PERFT_BINARY=$(CURDIR)/build-wasm/velmora-perft.js VELMORA_EMULATOR=node
FASTCHESS ?= $(firstword $(shell command -v fastchess) $(wildcard $(CURDIR)/../shared/tools/fastchess/fastchess /work/shared/tools/fastchess/fastchess))
test-wasm: build
	@if $(call available,$(HAVE_WASM),the WebAssembly program under node and its comparison with the native one,emscripten nodejs npm); then \
		$(MAKE) build-wasm && (cd build-wasm && VELMORA_REQUIRE_ALL=$(VELMORA_REQUIRE_ALL) \
			ctest --output-on-failure -j $(JOBS) -L 'unit|package|match') && \
		(cd build && $(WASM_PROGRAMS) VELMORA_PEER_BINARY=$(CURDIR)/build/velmora \
			VELMORA_REQUIRE_ALL=$(VELMORA_REQUIRE_ALL) ctest --output-on-failure -j $(JOBS) -L protocol) && \
		if [ -n "$(FASTCHESS)" ]; then \
			$(FASTCHESS) --compliance node build-wasm/npm/velmora.js > build-wasm/compliance.log 2>&1 && \
			tail -1 build-wasm/compliance.log || { cat build-wasm/compliance.log; exit 1; }; \
		else echo "skipped: fastchess --compliance with the node program (no fastchess on PATH)"; fi; fi

# The page to play and analyse in build-wasm/web/: the engine package from
# make build-wasm, copied whole, and the board's and chess.js's files from
# web/node_modules (npm ci, from the lockfile). Any host that sends the two
# cross-origin isolation headers can serve it; make serve does on localhost.
WEB_DIR = build-wasm/web
PORT ?= 8000
HAVE_CHROMIUM = test -n "$$VELMORA_CHROMIUM" || command -v chromium || command -v chromium-browser || command -v google-chrome
HAVE_WEB = $(HAVE_WASM) && command -v npm && { $(HAVE_CHROMIUM); }
web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	cd web && npm ci --no-audit --no-fund
web: build-wasm web/node_modules/.package-lock.json
	node web/build.js --engine build-wasm/npm --out $(WEB_DIR)
serve: web
	node web/server.js --root $(WEB_DIR) --port $(PORT)

# The page in headless Chromium against the engine, served with and without
# the isolation headers; screenshots in build-wasm/web-screenshots/.
test-web:
	@if $(call available,$(HAVE_WEB),the page's browser tests,emscripten chromium nodejs npm); then \
		$(MAKE) web && cd web && node --test test/; fi

# The unit and protocol tests under the sanitizers (the long perft counts and the
# timed match games are left out).
test-sanitize: build-sanitize
	cd build-sanitize && VELMORA_PEER_BINARY=$(wildcard $(CURDIR)/build/velmora) ctest --output-on-failure -j $(JOBS) -LE 'long|match'

# libFuzzer targets (clang++) in build-fuzz/.
build-fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS)

# Replays the corpora and fuzzes each target for FUZZ_SECONDS (60; 3600 for an
# hour) at once.
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# The profile-guided program in build-pgo/.
pgo:
	JOBS=$(JOBS) CMAKE_FLAGS='$(CMAKE_FLAGS)' tools/dist/pgo_build.sh build-pgo
	./build-pgo/velmora-bench | tail -2

bench: build
	./build/velmora-bench

# Installs the engine, its tools and the manual page: the programs in
# /usr/games under the default prefix, in PREFIX/bin under another; DESTDIR is
# heard as usual.
PREFIX ?= /usr
install: build
	DESTDIR=$(DESTDIR) cmake --install build --prefix $(PREFIX)

# The release programs in dist/ (tools/dist/make_dist.sh says what it checks).
HAVE_ALL_TARGETS = $(HAVE_I686) && $(HAVE_ARM64) && $(HAVE_WINDOWS) && $(HAVE_WASM)
dist:
	@$(call require,$(HAVE_ALL_TARGETS),make dist (every target's program),g++-i686-linux-gnu g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64 wine wine64 emscripten nodejs npm)
	JOBS=$(JOBS) CMAKE_FLAGS='$(CMAKE_FLAGS)' QEMU_AARCH64=$(QEMU_AARCH64) tools/dist/make_dist.sh

# Every C++ file in src/, tests/ and tools/ through the project's .clang-format:
# `make format` rewrites them, `make check-format` (CI) lists those that drift.
FORMATTED = $(shell find src tests tools -name '*.cpp' -o -name '*.h' | sort)
HAVE_CLANG_FORMAT = command -v clang-format
format:
	@$(call require,$(HAVE_CLANG_FORMAT),make format,clang-format)
	@clang-format -i $(FORMATTED)

check-format:
	@$(call require,$(HAVE_CLANG_FORMAT),make check-format,clang-format)
	@drifted=$$(for f in $(FORMATTED); do clang-format --dry-run -Werror "$$f" >/dev/null 2>&1 || echo "$$f"; done); \
		if [ -n "$$drifted" ]; then echo "not formatted as .clang-format says (make format rewrites them):"; \
			echo "$$drifted"; exit 1; fi
