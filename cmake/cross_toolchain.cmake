# What every toolchain file here shares, for Debian's cross compiler of the
# triple VELMORA_CROSS_TRIPLE (its gcc and g++, with VELMORA_CROSS_SUFFIX after
# the name): programs linked statically, so they need nothing of the target's
# runtime; libraries and headers from the cross compiler's own root; and the
# first of VELMORA_CROSS_EMULATORS found runs the programs here, tests included.
set(CMAKE_C_COMPILER ${VELMORA_CROSS_TRIPLE}-gcc${VELMORA_CROSS_SUFFIX})
set(CMAKE_CXX_COMPILER ${VELMORA_CROSS_TRIPLE}-g++${VELMORA_CROSS_SUFFIX})
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
if(VELMORA_CROSS_EMULATORS)
  find_program(VELMORA_CROSS_EMULATOR NAMES ${VELMORA_CROSS_EMULATORS})
  if(VELMORA_CROSS_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_CROSS_EMULATOR})
  endif()
endif()
