# The catalogue's build step, analysis/parts/GenerateCatalogue.cmake, on
# small files of its own: it writes each CSV rule's field as the C++ the
# library compiles, and stops the build, naming the file, line and column,
# on anything it cannot read faithfully rather than guess a value.
#
# Included from tests/analysis/CMakeLists.txt, it adds one test per case;
# run with -P by the accepting case, it runs the step on CASE_CSV and
# compares what it writes with CASE_EXPECTED.

set(voltira_generator ${CMAKE_CURRENT_LIST_DIR}/../../analysis/parts/GenerateCatalogue.cmake)

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -DOUTPUT=${CASE_OUTPUT} -DINPUTS=${CASE_CSV} -P ${voltira_generator}
                  RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "the step refused ${CASE_CSV}:\n${errors}")
  endif()
  file(READ ${CASE_OUTPUT} written)
  file(READ ${CASE_EXPECTED} expected)
  if(NOT written STREQUAL expected)
    message(FATAL_ERROR "the step wrote\n${written}\nwhere\n${expected}\nwas expected")
  endif()
  return()
endif()

set(voltira_cases ${CMAKE_CURRENT_BINARY_DIR}/catalogue-generation)
set(voltira_header "part,series,package,vz_min_V,vz_nom_V,vz_max_V,izt_mA,zzt_max_ohm,izk_mA,zzk_max_ohm,izm_mA,ptot_W,ptot_condition,derating_mW_per_K,rth_ja_K_per_W,tc_min_mV_per_K,tc_max_mV_per_K,ir_max_uA,vr_V,sources")

# A file the step must refuse with a message matching `expected`.
function(voltira_catalogue_refuses name rows expected)
  file(WRITE ${voltira_cases}/${name}.csv "${voltira_header}\n${rows}")
  add_test(NAME analysis_catalogue_generation_${name}
           COMMAND ${CMAKE_COMMAND} -DOUTPUT=${voltira_cases}/${name}.inc -DINPUTS=${voltira_cases}/${name}.csv
                   -P ${voltira_generator})
  # The message is the test's verdict; CMake's exit status is not read. It
  # wraps long messages, so a space of `expected` matches a line break too.
  string(REPLACE " " "[ \n]+" expected "${expected}")
  set_tests_properties(analysis_catalogue_generation_${name} PROPERTIES
                       PASS_REGULAR_EXPRESSION "${expected}" LABELS analysis)
endfunction()

voltira_catalogue_refuses(decimal_comma "1N1,S,P,3,\"3,5\",4,,,,,,1,c,,,,,,,s\n"
                          "decimal_comma.csv, line 2, column 5 \\(vz_nom_V\\): \"3,5\" is not a decimal number")
voltira_catalogue_refuses(exponent "1N1,S,P,3,3.5,4,,,,,,1e0,c,,,,,,,s\n"
                          "line 2, column 12 \\(ptot_W\\): \"1e0\" is not a decimal number")
voltira_catalogue_refuses(words "1N1,S,P,3,3.5,4,,,,,,1,c,,,,,n/a,,s\n"
                          "line 2, column 18 \\(ir_max_uA\\): \"n/a\" is not a decimal number")
voltira_catalogue_refuses(less_than "1N1,S,P,3,3.5,4,,,,,,1,c,,,,,<0.1,,s\n"
                          "column 18 \\(ir_max_uA\\): \"<0.1\" is not a decimal number")
voltira_catalogue_refuses(spaced_number "1N1,S,P,3, 3.5,4,,,,,,1,c,,,,,,,s\n"
                          "column 5 \\(vz_nom_V\\): \" 3.5\" is not a decimal number")
voltira_catalogue_refuses(unclosed_quote "1N1,S,P,3,3.5,4,,,,,,1,\"c,,,,,,,s\n"
                          "line 2: a quoted field is not closed before the end of the file")
voltira_catalogue_refuses(text_after_quote "1N1,S,P,3,3.5,4,,,,,,1,\"c\"d,,,,,,,s\n"
                          "line 2, column 13: a comma or the end of the line must follow the field")
voltira_catalogue_refuses(too_few_fields "1N1,S,P,3,3.5,4,,,,,,1,c,,,,,,s\n"
                          "line 2: 19 fields where the header has 20")
voltira_catalogue_refuses(too_many_fields "1N1,S,P,3,3.5,4,,,,,,1,c,,,,,,,s,extra\n"
                          "line 2: 21 fields where the header has 20")
voltira_catalogue_refuses(no_part_number ",S,P,3,3.5,4,,,,,,1,c,,,,,,,s\n" "line 2: the column part is empty")
voltira_catalogue_refuses(twice_in_other_case "1N1A,S,P,3,3.5,4,,,,,,1,c,,,,,,,s\n1n1a,S,P,3,3.5,4,,,,,,1,c,,,,,,,s\n"
                          "line 3: the part 1n1a is listed twice")

# A header with two columns swapped: the rows would land in the wrong fields.
file(WRITE ${voltira_cases}/moved_column.csv
     "part,series,package,vz_nom_V,vz_min_V,vz_max_V,izt_mA,zzt_max_ohm,izk_mA,zzk_max_ohm,izm_mA,ptot_W,ptot_condition,derating_mW_per_K,rth_ja_K_per_W,tc_min_mV_per_K,tc_max_mV_per_K,ir_max_uA,vr_V,sources\n")
add_test(NAME analysis_catalogue_generation_moved_column
         COMMAND ${CMAKE_COMMAND} -DOUTPUT=${voltira_cases}/moved_column.inc -DINPUTS=${voltira_cases}/moved_column.csv
                 -P ${voltira_generator})
set_tests_properties(analysis_catalogue_generation_moved_column PROPERTIES
                     PASS_REGULAR_EXPRESSION "line 1: the header is not the catalogue's columns" LABELS analysis)

# What it accepts: CRLF line ends, a quoted field with commas, doubled
# quotes, a line break, CMake's list characters ; [ ] and a backslash (one
# at the end of a line too); whole numbers written as doubles, negative
# numbers, empty fields; the sources column left out.
file(WRITE ${voltira_cases}/accepted.csv
     "${voltira_header}\r\n"
     "1N1A,\"S, one\",P,3,3.5,4.25,,,,,,1,\"at \"\"25 C\"\"; [x] a\\b\nnext\",-2.5,,-0.5,0,,,http://x | a b\\\r\n"
     "1N2A,S,P,5,5.1,5.2,,,,,,0.5,c,,,,,,,\r\n")
file(WRITE ${voltira_cases}/accepted.expected
     "// Made by analysis/parts/GenerateCatalogue.cmake from the Zener parts' CSV files; not edited by hand.\n"
     "{\"1N1A\", \"S, one\", \"P\", 3.0, 3.5, 4.25, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "
     "std::nullopt, 1.0, \"at \\\"25 C\\\"; [x] a\\\\b\\nnext\", -2.5, std::nullopt, -0.5, 0.0, std::nullopt, "
     "std::nullopt},\n"
     "{\"1N2A\", \"S\", \"P\", 5.0, 5.1, 5.2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "
     "0.5, \"c\", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},\n")
add_test(NAME analysis_catalogue_generation_accepted
         COMMAND ${CMAKE_COMMAND} -DCASE_CSV=${voltira_cases}/accepted.csv -DCASE_OUTPUT=${voltira_cases}/accepted.inc
                 -DCASE_EXPECTED=${voltira_cases}/accepted.expected -P ${CMAKE_CURRENT_LIST_FILE})
set_tests_properties(analysis_catalogue_generation_accepted PROPERTIES LABELS analysis)
