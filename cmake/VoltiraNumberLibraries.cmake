# fmt and fast_float, the number texts' libraries, as headers only on every
# platform: voltira_number_libraries gives a target an include root in the
# build tree that holds links to fmt's and fast_float's header folders and
# nothing else, and fmt's FMT_HEADER_ONLY, so that the Windows and web
# builds need no compiled fmt and no other header of the build machine's
# /usr/include (its glibc headers would shadow MinGW's and Emscripten's own).
# The headers are those of the build machine's Debian packages; a cross
# toolchain's find root is passed over to find them.
if(TARGET voltira_number_libraries)
  return()
endif()

find_path(VOLTIRA_FMT_INCLUDE_DIR fmt/format.h
          HINTS /usr/include
          NO_CMAKE_FIND_ROOT_PATH
          DOC "The folder that holds fmt/format.h (libfmt-dev)")
if(NOT VOLTIRA_FMT_INCLUDE_DIR OR NOT EXISTS ${VOLTIRA_FMT_INCLUDE_DIR}/fmt/format-inl.h)
  message(FATAL_ERROR "fmt's headers (fmt/format.h and fmt/format-inl.h) were not found: install the Debian "
                      "package libfmt-dev, or set VOLTIRA_FMT_INCLUDE_DIR to the folder that holds fmt/")
endif()
find_path(VOLTIRA_FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h
          HINTS /usr/include
          NO_CMAKE_FIND_ROOT_PATH
          DOC "The folder that holds fast_float/fast_float.h (libfast-float-dev)")
if(NOT VOLTIRA_FAST_FLOAT_INCLUDE_DIR)
  message(FATAL_ERROR "fast_float's header fast_float/fast_float.h was not found: install the Debian package "
                      "libfast-float-dev, or set VOLTIRA_FAST_FLOAT_INCLUDE_DIR to the folder that holds fast_float/")
endif()

set(voltira_number_root ${CMAKE_BINARY_DIR}/number-libraries/include)
file(MAKE_DIRECTORY ${voltira_number_root})
foreach(pair "fmt;${VOLTIRA_FMT_INCLUDE_DIR}" "fast_float;${VOLTIRA_FAST_FLOAT_INCLUDE_DIR}")
  list(GET pair 0 folder)
  list(GET pair 1 parent)
  if(NOT EXISTS ${voltira_number_root}/${folder})
    file(CREATE_LINK ${parent}/${folder} ${voltira_number_root}/${folder} RESULT failed SYMBOLIC)
    if(failed)
      # A file system without links: a copy of the headers, taken once.
      file(COPY ${parent}/${folder} DESTINATION ${voltira_number_root})
    endif()
  endif()
endforeach()

add_library(voltira_number_libraries INTERFACE)
# SYSTEM: the libraries' own code is not held to Voltira's warnings.
target_include_directories(voltira_number_libraries SYSTEM INTERFACE ${voltira_number_root})
target_compile_definitions(voltira_number_libraries INTERFACE FMT_HEADER_ONLY)
