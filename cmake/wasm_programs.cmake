# How every WebAssembly program links (make build-wasm): the host functions of
# platform_wasm.cpp, memory that grows up to the 4 GB wasm32 can address (a
# browser may refuse a growth; the table then takes half), no file system, and
# a stack with room for the deepest search: lines of 63 plies (go infinite with
# bare kings) overflow 128 KB and fit in 256 KB, so 2 MB leaves room to spare.
set(VELMORA_WASM_HOST ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/platform_wasm.js)
set(VELMORA_WASM_NODE_BINARY ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/platform_wasm_node.js)
target_link_options(velmora_engine INTERFACE
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sTOTAL_STACK=2MB -sEXIT_RUNTIME=1
  "SHELL:--js-library ${VELMORA_WASM_HOST}" "SHELL:--pre-js ${VELMORA_WASM_NODE_BINARY}")
set_property(TARGET velmora_engine APPEND PROPERTY INTERFACE_LINK_DEPENDS ${VELMORA_WASM_HOST} ${VELMORA_WASM_NODE_BINARY})
target_link_options(velmora-bench PRIVATE -sFILESYSTEM=0)
target_link_options(velmora-perft PRIVATE -sFILESYSTEM=0)
# The engine is a module that the scripts in npm/ start in a worker of their
# own, in node and in the browser alike.
target_link_options(velmora PRIVATE -sFILESYSTEM=0 -sMODULARIZE=1 -sEXPORT_NAME=createVelmora
  -sENVIRONMENT=web,worker,node)

# The npm package's folder, build-wasm/npm/: the scripts of npm/, the engine's
# loader (velmora-loader.js) and module (velmora.wasm), LICENSE and a
# package.json that carries the version "uci" prints, in npm's form (1.4 XR as
# 1.4.0-xr). `npm pack` there makes the package; a page serves it as it is.
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)( .*)?$" "\\1.\\2.0\\3" VELMORA_NPM_VERSION "${VELMORA_VERSION}")
string(REGEX REPLACE " +" "-" VELMORA_NPM_VERSION "${VELMORA_NPM_VERSION}")
string(TOLOWER "${VELMORA_NPM_VERSION}" VELMORA_NPM_VERSION)
set(VELMORA_NPM_DIR ${CMAKE_BINARY_DIR}/npm)
file(GLOB VELMORA_NPM_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/npm/*)
list(FILTER VELMORA_NPM_SOURCES EXCLUDE REGEX "\\.in$")
configure_file(npm/package.json.in ${VELMORA_NPM_DIR}/package.json @ONLY)
add_custom_target(velmora-npm ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELMORA_NPM_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${VELMORA_NPM_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:velmora> ${VELMORA_NPM_DIR}/velmora-loader.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE_DIR:velmora>/velmora.wasm ${VELMORA_NPM_DIR}/velmora.wasm
  DEPENDS velmora ${VELMORA_NPM_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
  COMMENT "The npm package's files in ${VELMORA_NPM_DIR}")
