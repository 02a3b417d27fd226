# 32-bit x86 Linux with Debian's cross compiler (g++-i686-linux-gnu). Linked
# statically, the programs run on any x86 Linux, this machine included, without
# a 32-bit runtime installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VELMORA_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross_toolchain.cmake)
