# Cross-builds Voltira for 64-bit ARM Linux on a Debian x86-64 machine, with
# Debian's cross compiler and the arm64 multiarch development packages
# (g++-aarch64-linux-gnu; qt6-base-dev:arm64, libgtest-dev:arm64,
# libgmock-dev:arm64, libmpfr-dev:arm64, libgmp-dev:arm64, libgl-dev:arm64,
# libfontconfig-dev:arm64),
# and runs what it builds under qemu-user:
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 -j2 && ctest --test-dir build-aarch64 -j2
#
# The calculation uses the software extended arithmetic there: the processor
# has no x87 unit.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Every program built here, tests and build steps alike, runs through
# qemu-user. "-L /" takes the arm64 libraries from the multiarch tree; the
# cross toolchain's own loader with Debian's newer arm64 libc hangs at the
# first thread.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/)

# Libraries and headers: the arm64 multiarch ones, never the build machine's.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
