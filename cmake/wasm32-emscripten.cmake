# Builds Voltira for WebAssembly with Debian's Emscripten (the packages
# emscripten and nodejs): voltira-calc as a node program, and the page where
# its sources are in the tree.
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake
#   cmake --build build-web -j2 && ctest --test-dir build-web
#
# wasm32 has no x87 unit: the calculation uses the software extended
# arithmetic, as on aarch64. The Emscripten settings that targets choose
# (the node program's, the page's) are the interface targets of
# cmake/VoltiraWeb.cmake; what every file and every link needs is here.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript tools need Debian's node-acorn, which lives where the
# node of these machines does not look. Compiles and links run through
# `env` so that the build sees it too, not only this configure step.
set(VOLTIRA_NODE_PATH /usr/share/nodejs CACHE PATH "Where emcc's JavaScript tools find their node modules (Debian's node-acorn)")
set(ENV{NODE_PATH} ${VOLTIRA_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${VOLTIRA_NODE_PATH})

# Programs built here, tests and build steps alike, run under plain node
# (Emscripten's default emulator adds an option node 20 refuses).
find_program(VOLTIRA_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VOLTIRA_NODE} CACHE FILEPATH "Runs the programs built for WebAssembly" FORCE)

# C++ exceptions as JavaScript exceptions in every file and at every link:
# the calculation's errors are exceptions, and the page's modal error box
# (Asyncify) works with these, not with wasm exceptions.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# nlohmann-json is header-only: the build machine's copy serves the web build
# too, offered from a folder of its own so that no other header of the build
# machine (glibc's) is seen.
if(EXISTS /usr/include/nlohmann/json.hpp AND EXISTS /usr/share/cmake/nlohmann_json)
  set(_voltira_header_libraries ${CMAKE_BINARY_DIR}/header-only-libraries)
  if(NOT EXISTS ${_voltira_header_libraries}/include/nlohmann)
    file(MAKE_DIRECTORY ${_voltira_header_libraries}/include ${_voltira_header_libraries}/share/cmake)
    file(CREATE_LINK /usr/include/nlohmann ${_voltira_header_libraries}/include/nlohmann SYMBOLIC)
    file(COPY /usr/share/cmake/nlohmann_json DESTINATION ${_voltira_header_libraries}/share/cmake)
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH ${_voltira_header_libraries})
endif()
