# The hardening that Debian builds every package with, for the Linux programs:
# the interface target voltira_hardening, which voltira_target_defaults links
# into every target of the project.
#
#   -fstack-protector-strong      a canary before the return address of every
#                                 function with an array or an address taken
#   -D_FORTIFY_SOURCE=2           glibc's checked string and memory functions
#                                 where the buffer's size is known (needs
#                                 optimisation: Release, RelWithDebInfo,
#                                 MinSizeRel only). With Clang, glibc 2.36
#                                 checks fewer calls (not snprintf, whose
#                                 checked form needs GCC's __va_arg_pack):
#                                 voltira-calc built by Clang 14 has no call
#                                 left to check, and hardening-check says so
#   -fstack-clash-protection      large stack frames are touched page by page
#   -fcf-protection               indirect branch targets marked (x86 CET);
#   -mbranch-protection=standard  the same on aarch64 (return addresses signed)
#   -Werror=format-security       no printf with a non-literal format and no
#                                 arguments
#   -Wl,-z,relro -Wl,-z,now       relocations read-only after start-up, every
#                                 symbol bound at start-up
#
# Position-independent programs are not asked for here: GCC and Clang on
# Debian build them by default (dpkg-buildflags adds nothing for them either),
# and a -fPIE of our own would come after the -fPIC that Qt's targets ask for
# and override it, which breaks Qt's signals in the window (the programs
# crash at start). hardening-check in CI sees that they are PIE.
#
# Each flag is used where the compiler and linker take it (asked once, at
# configure time), so that Clang and the aarch64 cross-compiler get what they
# have. None of them changes how a number is computed: the arithmetic's own
# flags (-frounding-math, -ffp-contract=off) stay as they are and the batch
# answers stay the same bit for bit.
#
# Under the sanitizers (VOLTIRA_SANITIZE, and the fuzzers' AddressSanitizer)
# _FORTIFY_SOURCE is left out: AddressSanitizer checks every access of those
# functions itself, and glibc's checked variants would take the calls away
# from its interceptors. Windows programs get none of
# this: their executables carry ASLR, high-entropy ASLR and DEP already, and
# -z relro/now are ELF's. Nor does the WebAssembly build: its code lives
# outside the memory a program can write, the engine checks every call and
# return, and there is no glibc to fortify nor ELF to bind.
option(VOLTIRA_HARDEN "Build the Linux programs with the hardening flags of Debian's packages" ON)

add_library(voltira_hardening INTERFACE)

if(VOLTIRA_HARDEN AND NOT WIN32 AND NOT EMSCRIPTEN AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)

  function(_voltira_hardening_compile_flag flag variable)
    check_cxx_compiler_flag(${flag} ${variable})
    if(${variable})
      target_compile_options(voltira_hardening INTERFACE ${flag})
    endif()
  endfunction()

  _voltira_hardening_compile_flag(-fstack-protector-strong VOLTIRA_HAS_STACK_PROTECTOR_STRONG)
  _voltira_hardening_compile_flag(-fstack-clash-protection VOLTIRA_HAS_STACK_CLASH_PROTECTION)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
    _voltira_hardening_compile_flag(-fcf-protection VOLTIRA_HAS_CF_PROTECTION)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    _voltira_hardening_compile_flag(-mbranch-protection=standard VOLTIRA_HAS_BRANCH_PROTECTION)
  endif()
  # GCC takes -Wformat-security only together with -Wformat.
  set(CMAKE_REQUIRED_FLAGS -Wformat)
  check_cxx_compiler_flag(-Werror=format-security VOLTIRA_HAS_FORMAT_SECURITY)
  unset(CMAKE_REQUIRED_FLAGS)
  if(VOLTIRA_HAS_FORMAT_SECURITY)
    target_compile_options(voltira_hardening INTERFACE -Wformat -Werror=format-security)
  endif()

  if(NOT VOLTIRA_SANITIZE AND NOT VOLTIRA_FUZZ)
    # A compiler that defines _FORTIFY_SOURCE itself (Ubuntu's, at another
    # level) would otherwise see it defined twice.
    target_compile_options(voltira_hardening INTERFACE
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()

  check_linker_flag(CXX "LINKER:-z,relro" VOLTIRA_HAS_RELRO)
  check_linker_flag(CXX "LINKER:-z,now" VOLTIRA_HAS_BIND_NOW)
  if(VOLTIRA_HAS_RELRO)
    target_link_options(voltira_hardening INTERFACE "LINKER:-z,relro")
  endif()
  if(VOLTIRA_HAS_BIND_NOW)
    target_link_options(voltira_hardening INTERFACE "LINKER:-z,now")
  endif()
endif()
