# Cross-builds Voltira for 64-bit Windows with MinGW-w64 (the posix-thread
# variant, which has std::thread and std::mutex), fully static: the programs
# import only Windows system DLLs.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
#
# Programs built for Windows (tests included) run on this machine under Wine
# through CMAKE_CROSSCOMPILING_EMULATOR: tests/win/wine-run.sh, which keeps
# its own Wine prefix in the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# nlohmann-json is header-only: the build machine's copy serves Windows as
# well. Its headers and package files are offered from a folder of their own,
# so that no other header of the build machine is seen.
if(EXISTS /usr/include/nlohmann/json.hpp AND EXISTS /usr/share/cmake/nlohmann_json)
  set(_voltira_header_libraries ${CMAKE_BINARY_DIR}/header-only-libraries)
  if(NOT EXISTS ${_voltira_header_libraries}/include/nlohmann)
    file(MAKE_DIRECTORY ${_voltira_header_libraries}/include ${_voltira_header_libraries}/share/cmake)
    file(CREATE_LINK /usr/include/nlohmann ${_voltira_header_libraries}/include/nlohmann SYMBOLIC)
    file(COPY /usr/share/cmake/nlohmann_json DESTINATION ${_voltira_header_libraries}/share/cmake)
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH ${_voltira_header_libraries})
endif()

# No MinGW runtime DLLs beside the programs: libgcc, libstdc++ and the
# thread library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win/wine-run.sh)
