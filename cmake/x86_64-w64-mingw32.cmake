# 64-bit Windows with Debian's MinGW-w64 cross compiler (g++-mingw-w64-x86-64).
# Linked statically, the programs need no DLL beside them (no libstdc++-6.dll,
# no libgcc or threads DLL); Wine (wine64) runs them here, the tests included.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMORA_CROSS_TRIPLE x86_64-w64-mingw32)
# The posix thread model, which GoogleTest needs (std::mutex); the engine makes
# its one extra thread with CreateThread.
set(VELMORA_CROSS_SUFFIX -posix)
set(VELMORA_CROSS_EMULATORS wine)
include(${CMAKE_CURRENT_LIST_DIR}/cross_toolchain.cmake)
