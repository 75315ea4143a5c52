include(CheckCXXCompilerFlag)

option(VOLTIRA_WERROR "Treat warnings in Voltira's own targets as errors" ON)

# The warnings asked of Voltira's own code, each kept only where the compiler
# takes it (GCC and Clang take all of them; another compiler gets those it
# knows), and no contraction of a * b + c into one rounding anywhere.
set(voltira_wanted_flags -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -ffp-contract=off)
set(VOLTIRA_DEFAULT_FLAGS "")
foreach(flag IN LISTS voltira_wanted_flags)
  string(MAKE_C_IDENTIFIER "VOLTIRA_CXX_TAKES${flag}" takes)
  check_cxx_compiler_flag(${flag} ${takes})
  if(${takes})
    list(APPEND VOLTIRA_DEFAULT_FLAGS ${flag})
  endif()
endforeach()
if(VOLTIRA_WERROR)
  check_cxx_compiler_flag(-Werror VOLTIRA_CXX_TAKES_WERROR)
  if(VOLTIRA_CXX_TAKES_WERROR)
    list(APPEND VOLTIRA_DEFAULT_FLAGS -Werror)
  endif()
endif()

# Warnings, hardening and sanitizer settings for Voltira's own targets.
function(voltira_target_defaults target)
  target_compile_options(${target} PRIVATE ${VOLTIRA_DEFAULT_FLAGS})
  target_link_libraries(${target} PRIVATE voltira_hardening)
  if(VOLTIRA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  # Every Windows program loads DLLs from the system folder only.
  get_target_property(type ${target} TYPE)
  if(WIN32 AND type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE voltira_system_dll_search)
  endif()
endfunction()

# The floating-point rules of every file that holds the extended arithmetic's
# inline code (calc/'s headers, the x87 comparisons in the tests): the
# compiler must follow the rounding mode the program loads and keep every
# operation where the source puts it: no reassociation, no fast-math.
# Linked PUBLIC by the arithmetic's libraries, so that it reaches every file
# that includes their headers.
# A flag the compiler only warns about (Clang for WebAssembly:
# -frounding-math "unsupported") is left out; the software arithmetic that
# such a target uses does not need it.
add_library(voltira_float_rules INTERFACE)
foreach(flag -frounding-math -fno-fast-math)
  string(MAKE_C_IDENTIFIER "VOLTIRA_CXX_TAKES${flag}" takes)
  set(CMAKE_REQUIRED_FLAGS -Werror)
  check_cxx_compiler_flag(${flag} ${takes})
  unset(CMAKE_REQUIRED_FLAGS)
  if(${takes})
    target_compile_options(voltira_float_rules INTERFACE ${flag})
  endif()
endforeach()

# The version of project(), as the programs print it (--version, the
# window's application version).
add_library(voltira_version INTERFACE)
target_compile_definitions(voltira_version INTERFACE VOLTIRA_VERSION="${PROJECT_VERSION}")

# Sets `out` to a command that starts the program `target` from a test or a
# build step: the program itself, or, when cross-compiling, a script in the
# build tree that starts it through CMAKE_CROSSCOMPILING_EMULATOR (CTest puts
# the emulator in front of a test's own program only, not in front of one
# handed to a script or a build step).
function(voltira_runnable out target)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${out} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(script ${CMAKE_BINARY_DIR}/run/${target})
  get_property(done GLOBAL PROPERTY VOLTIRA_RUNNABLE_${target})
  if(NOT done)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    file(GENERATE OUTPUT ${script}
         CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set_property(GLOBAL PROPERTY VOLTIRA_RUNNABLE_${target} TRUE)
  endif()
  set(${out} ${script} PARENT_SCOPE)
endfunction()

# Gives `target` the include root of the layer `layer` (calc, vcl, ui, ...),
# so that its files name each header with its layer: "calc/Numbers.h",
# "vcl/Forms.h". The root is a folder of the build holding a link to that
# layer's folder alone, so that a target sees the headers of the layers it
# links and no others: ui/ cannot reach cli/'s headers by accident. Where the
# file system takes no links, the root is the source tree itself (the names
# stay the same; only the fence is lost).
function(voltira_layer_includes target scope layer)
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  if(NOT EXISTS ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} RESULT failed SYMBOLIC)
    if(failed)
      set(root ${PROJECT_SOURCE_DIR})
    endif()
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
