# WebAssembly with Debian's emscripten (emscripten): the engine's loader and
# module for node and the browser, and the bench and perft tools as node
# programs. wasm32 has 32-bit pointers and native 64-bit integers.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# The loader's JavaScript optimiser finds acorn only on Debian's node path.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
