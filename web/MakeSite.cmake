# Writes the site afresh (nothing stays from an earlier build): copies the
# page, the program, the faces and the panel's files into SITE, writes the
# panel's start (PANEL_START, a script) into index.html when the panel is
# built, and lists every file of the site in files.json.
#   cmake -D SITE=... -D PAGE_FILES=... -D PROGRAM_FILES=... -D FONT_FILES=... -D PANEL_FILES=...
#         -D PANEL_START=... -P MakeSite.cmake

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/fonts)
foreach(file IN LISTS FONT_FILES)
  file(COPY ${file} DESTINATION ${SITE}/fonts)
endforeach()
foreach(file IN LISTS PROGRAM_FILES PANEL_FILES)
  if(file)
    file(COPY ${file} DESTINATION ${SITE})
  endif()
endforeach()
foreach(file IN LISTS PAGE_FILES)
  get_filename_component(name ${file} NAME)
  if(name STREQUAL "index.html")
    file(READ ${file} page)
    set(body "")
    if(PANEL_START)
      # The script that brings in the panel once the window takes input,
      # written into the page itself.
      file(READ ${PANEL_START} start)
      string(APPEND body "<script>\n${start}</script>")
    endif()
    string(REPLACE "<!--@PANEL_BODY@-->" "${body}" page "${page}")
    file(WRITE ${SITE}/index.html "${page}")
  else()
    file(COPY ${file} DESTINATION ${SITE})
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files files.json)
list(SORT files)
set(json "[")
set(separator "")
foreach(file IN LISTS files)
  string(APPEND json "${separator}\n  \"${file}\"")
  set(separator ",")
endforeach()
string(APPEND json "\n]\n")
file(WRITE ${SITE}/files.json "${json}")
