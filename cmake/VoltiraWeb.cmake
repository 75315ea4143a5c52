# The Emscripten settings of the web build, in one place, as interface
# targets to link (cmake/wasm32-emscripten.cmake gives every file and link
# the C++ exceptions; this file is included only when building for it):
#
#   voltira_web_settings   what every WebAssembly program of Voltira takes,
#                          the page and the node programs alike: memory that
#                          grows on demand (a batch of any length, a long
#                          sheet)
#   voltira_node_program   a program run by node from the command line
#                          (voltira-calc.js, the tests): the host's files
#                          through node's own fs (-sNODERAWFS), the module
#                          compiled before main runs (node 18 and later
#                          have a global fetch that Emscripten 3.1.6 would
#                          take for loading the .wasm and fail), and the
#                          exit status of main handed to node
add_library(voltira_web_settings INTERFACE)
target_link_options(voltira_web_settings INTERFACE -sALLOW_MEMORY_GROWTH=1)

add_library(voltira_node_program INTERFACE)
target_link_libraries(voltira_node_program INTERFACE voltira_web_settings)
target_link_options(voltira_node_program INTERFACE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
                    -sEXIT_RUNTIME=1)

# The faces the page serves: subsets of the Liberation faces that stand for
# "Times New Roman" and "MS Sans Serif", Latin-1 and the extras of
# Windows-1252. The page's font files (web/) and the web backend's tables of
# their advance widths (vcl/) are both made from these.
set(VOLTIRA_LIBERATION_DIR /usr/share/fonts/truetype/liberation CACHE PATH
    "The Liberation faces the page's font subsets are made from")
set(VOLTIRA_FACE_UNICODES "U+0020-007E,U+00A0-00FF,U+0152-0153,U+0160-0161,U+0178,U+017D-017E,U+0192,U+02C6,U+02DC,U+2013-2014,U+2018-201A,U+201C-201E,U+2020-2022,U+2026,U+2030,U+2039-203A,U+20AC,U+2122")
