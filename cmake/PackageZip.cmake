# The Windows package: one zip with Voltira.exe, voltira-calc.exe and a short
# text on what they are. Both programs are self-contained (static MinGW
# runtime), so unpacking the zip anywhere is the whole installation.
#
#   cmake --build build-win && (cd build-win && cpack)   -> build-win/Voltira-2.3.0.0-win64.zip
# The zip takes the component "windows" alone: both programs and the text,
# side by side at its top.
configure_file(${CMAKE_CURRENT_LIST_DIR}/../app/win32/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION . COMPONENT windows)
install(TARGETS voltira-calc RUNTIME DESTINATION . COMPONENT windows)
if(TARGET Voltira)
  install(TARGETS Voltira RUNTIME DESTINATION . COMPONENT windows)
endif()
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Voltira)
set(CPACK_PACKAGE_VENDOR "Voltira developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Zener-diode shunt voltage regulator design")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME Voltira-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
