# The Windows package: one zip with Voltira.exe, voltira-calc.exe and a short
# text on what they are. Both programs are self-contained (static MinGW
# runtime), so unpacking the zip anywhere is the whole installation.
#
#   cmake --build build-win && cpack --config build-win/CPackConfig.cmake -B build-win/package
configure_file(${CMAKE_CURRENT_LIST_DIR}/../app/win32/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Voltira)
set(CPACK_PACKAGE_VENDOR "Voltira developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Zener-diode shunt voltage regulator design")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME Voltira-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
