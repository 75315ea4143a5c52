# Warnings, hardening and sanitizer settings for Voltira's own targets.
function(voltira_target_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror
    -ffp-contract=off)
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
