# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu). Linked
# statically, the programs need no ARM runtime, so qemu-aarch64 (qemu-user)
# runs them here, the tests included, without a sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VELMORA_CROSS_TRIPLE aarch64-linux-gnu)
set(VELMORA_CROSS_EMULATORS qemu-aarch64 qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross_toolchain.cmake)
