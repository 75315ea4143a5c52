# The Debian package, and the files a Debian system expects beside the
# programs: man pages, the copyright file and the changelog, the last three
# compressed with gzip -9n (no name or time stamp in the header, so that
# builds are reproducible).
#
#   cmake --build build && (cd build && cpack -G DEB)   -> voltira_2.3.0.0_amd64.deb
include(GNUInstallDirs)

set(VOLTIRA_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
set(voltira_gzipped_files)
# Compresses SOURCE into the packaging folder as NAME.gz at build time.
function(voltira_gzip source name)
  set(output ${VOLTIRA_PACKAGING_DIR}/${name}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOLTIRA_PACKAGING_DIR}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  set(voltira_gzipped_files ${voltira_gzipped_files} ${output} PARENT_SCOPE)
endfunction()

voltira_gzip(${PROJECT_SOURCE_DIR}/docs/man/voltira-calc.1 voltira-calc.1)
install(FILES ${VOLTIRA_PACKAGING_DIR}/voltira-calc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(VOLTIRA_GUI)
  voltira_gzip(${PROJECT_SOURCE_DIR}/docs/man/Voltira.1 Voltira.1)
  install(FILES ${VOLTIRA_PACKAGING_DIR}/Voltira.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# A native package keeps its changelog as changelog.gz.
voltira_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
install(FILES ${VOLTIRA_PACKAGING_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/voltira)
add_custom_target(voltira_packaging_files ALL DEPENDS ${voltira_gzipped_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voltira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Voltira developers")
set(CPACK_PACKAGE_CONTACT "Voltira developers <voltira@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design a Zener-diode shunt voltage regulator")
set(CPACK_PACKAGE_DESCRIPTION
  "Voltira designs a Zener-diode shunt voltage regulator: a ballast resistor in\n"
  "series from the unregulated input and a Zener diode across the load. From the\n"
  "wanted output voltage, the load current range, the input deviation and the\n"
  "diode's data it computes the nominal input voltage, the ballast resistance,\n"
  "its dissipation and the stabilisation factor.\n"
  "\n"
  "The package holds the window program Voltira and the command-line companion\n"
  "voltira-calc, which also prints a design sheet (standard resistor values,\n"
  "power ratings, the open-load case), answers in JSON and draws the design as\n"
  "an SVG picture.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
