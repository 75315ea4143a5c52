# The web backend's script in the page (page.js.in) with the numbers both
# sides use written in from WebBackend.h, where they are kept: the kinds of
# element (ElementKind), by number, with the tag each is made of, and the
# page's events (PageEvent). Each enumerator stands on a line of its own as
# `Name = number,`; an element kind names its tag at the start of the line's
# comment:
#
#   Edit = 3,            // <input>    -> kinds[3] 'edit', tags[3] 'input'
#   SettingsChange = 4,  // ...        -> events.settingsChange 4
#
# The script is written when vcl/ is configured; a change of the header or
# of page.js.in configures again.
#
#   voltira_web_page_script(<output file>)

# The lines of enum `name` of `text` that hold its enumerators (comments
# after them included), into `out`.
function(voltira_web_enum_lines out text name)
  string(FIND "${text}" "enum class ${name} : int {" start)
  if(start LESS 0)
    message(FATAL_ERROR "WebBackend.h has no `enum class ${name} : int {`: page.js takes its numbers from it")
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "};" end)
  string(SUBSTRING "${rest}" 0 ${end} body)
  string(REPLACE ";" "," body "${body}")
  string(REPLACE "\n" ";" lines "${body}")
  list(POP_FRONT lines)
  set(enumerators "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^//")
      continue()
    endif()
    list(APPEND enumerators "${line}")
  endforeach()
  set(${out} "${enumerators}" PARENT_SCOPE)
endfunction()

function(voltira_web_page_script output)
  set(header ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WebBackend.h)
  file(READ ${header} text)

  voltira_web_enum_lines(lines "${text}" ElementKind)
  set(kinds "")
  set(tags "")
  set(expected 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([A-Za-z][A-Za-z0-9]*) = ([0-9]+),[ ]*// <([a-z]+)>")
      message(FATAL_ERROR "WebBackend.h, ElementKind: `${line}` is not `Name = number,  // <tag>`")
    endif()
    if(NOT CMAKE_MATCH_2 EQUAL expected)
      message(FATAL_ERROR "WebBackend.h, ElementKind: ${CMAKE_MATCH_1} is ${CMAKE_MATCH_2}, where page.js looks "
                          "up kinds by number from 0 without gaps: it should be ${expected}")
    endif()
    string(TOLOWER "${CMAKE_MATCH_1}" kind)
    list(APPEND kinds "'${kind}'")
    list(APPEND tags "'${CMAKE_MATCH_3}'")
    math(EXPR expected "${expected} + 1")
  endforeach()
  list(JOIN kinds ", " kinds)
  list(JOIN tags ", " tags)
  set(VCLWEB_ELEMENT_KINDS "[${kinds}]")
  set(VCLWEB_ELEMENT_TAGS "[${tags}]")

  voltira_web_enum_lines(lines "${text}" PageEvent)
  set(events "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([A-Za-z])([A-Za-z0-9]*) = ([0-9]+),")
      message(FATAL_ERROR "WebBackend.h, PageEvent: `${line}` is not `Name = number,`")
    endif()
    string(TOLOWER "${CMAKE_MATCH_1}" first)
    list(APPEND events "${first}${CMAKE_MATCH_2}: ${CMAKE_MATCH_3}")
  endforeach()
  list(JOIN events ", " events)
  set(VCLWEB_PAGE_EVENTS "{ ${events} }")

  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/page.js.in ${output} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
endfunction()
