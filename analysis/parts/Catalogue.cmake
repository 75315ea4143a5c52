# The catalogue of Zener parts, voltira_catalogue: the rows of the CSV files
# beside this file made into C++ when the library is built, by
# GenerateCatalogue.cmake under CMake alone (so on every platform's build,
# with no host tool), and the code that finds and lists them
# (analysis/Catalogue.*). One library for both arithmetics: it computes
# nothing in their rules. Included from analysis/CMakeLists.txt.
set(voltira_catalogue_csv ${CMAKE_CURRENT_LIST_DIR}/zener-jedec.csv ${CMAKE_CURRENT_LIST_DIR}/zener-proelectron.csv)
set(voltira_catalogue_rows ${CMAKE_CURRENT_BINARY_DIR}/catalogue/CatalogueRows.inc)
list(JOIN voltira_catalogue_csv "|" voltira_catalogue_inputs)
add_custom_command(
  OUTPUT ${voltira_catalogue_rows}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${voltira_catalogue_rows} -DINPUTS=${voltira_catalogue_inputs}
          -P ${CMAKE_CURRENT_LIST_DIR}/GenerateCatalogue.cmake
  DEPENDS ${voltira_catalogue_csv} ${CMAKE_CURRENT_LIST_DIR}/GenerateCatalogue.cmake
  COMMENT "The Zener parts' catalogue from analysis/parts/*.csv"
  VERBATIM)
add_library(voltira_catalogue STATIC Catalogue.cpp Catalogue.h ${voltira_catalogue_rows})
target_include_directories(voltira_catalogue PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/catalogue)
voltira_layer_includes(voltira_catalogue PUBLIC analysis)
voltira_target_defaults(voltira_catalogue)
# The files themselves, for the test that compares the program's rows with them.
set_target_properties(voltira_catalogue PROPERTIES VOLTIRA_CATALOGUE_CSV "${voltira_catalogue_csv}")
