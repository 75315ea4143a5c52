# Writes the site afresh (nothing stays from an earlier build): copies the
# page, the program, the faces and the panel's files into SITE, writes the
# panel's start (PANEL_START, a script) into index.html when the panel is
# built, the page's Content-Security-Policy with the hash of each script
# written into the page, lists every file of the site in files.json, and
# names the service worker's cache after a hash of the site's contents.
#   cmake -D SITE=... -D PAGE_FILES=... -D PROGRAM_FILES=... -D FONT_FILES=... -D PANEL_FILES=...
#         -D PANEL_START=... -D POLICY_FILE=... -P MakeSite.cmake
cmake_policy(VERSION 3.25)

# The policy the page is held to. Its scripts are the site's own files and
# the scripts written into index.html (by their hashes); WebAssembly is
# compiled from the site's .wasm files ('wasm-unsafe-eval' allows that and no
# eval of text); pictures are the site's files and the data: addresses of the
# icon and the drag pointer the program draws; no plug-ins, no <base>.
# frame-ancestors cannot be given in a <meta>: the server sends it (README).
set(kPolicy "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' @SCRIPT_HASHES@; style-src 'self'; img-src 'self' data:; object-src 'none'; base-uri 'none'")

# The base64 text of the bytes a string of hex digits gives, as a CSP hash
# source writes a digest:
#   "00" -> "AA==";  "4d616e" -> "TWFu";  "ffff" -> "//8="
function(voltira_base64_of_hex out hex)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(text "")
  set(at 0)
  while(at LESS length)
    # Step 1: three bytes (six hex digits) at a time, the last group padded
    # with zero bytes.
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" digits)
    math(EXPR characters "${digits} / 2 + 1")
    while(digits LESS 6)
      string(APPEND group "0")
      math(EXPR digits "${digits} + 1")
    endwhile()
    # Step 2: the group's 24 bits as four 6-bit letters, of which only the
    # letters that hold given bits are written; "=" pads the rest.
    math(EXPR value "0x${group}")
    foreach(shift 18 12 6 0)
      if(characters GREATER 0)
        math(EXPR index "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 letter)
        string(APPEND text "${letter}")
      else()
        string(APPEND text "=")
      endif()
      math(EXPR characters "${characters} - 1")
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The hash sources ('sha256-...') of every script written into `page` (a
# <script> without src), separated by spaces.
function(voltira_inline_script_hashes out page)
  set(hashes "")
  set(rest "${page}")
  while(TRUE)
    string(FIND "${rest}" "<script>" start)
    if(start LESS 0)
      break()
    endif()
    math(EXPR start "${start} + 8")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "</script>" end)
    string(SUBSTRING "${rest}" 0 ${end} script)
    string(SHA256 digest "${script}")
    voltira_base64_of_hex(digest "${digest}")
    list(APPEND hashes "'sha256-${digest}'")
    string(SUBSTRING "${rest}" ${end} -1 rest)
  endwhile()
  list(JOIN hashes " " hashes)
  set(${out} "${hashes}" PARENT_SCOPE)
endfunction()

# The page's and the panel's scripts go out without their developer's
# comments and indentation: lines that are only a // comment go, and every
# line's leading blanks (the scripts hold no text that spans lines), so that
# every visitor downloads less.
function(voltira_strip_comments out script)
  string(REGEX REPLACE "\n[ ]*//[^\n]*" "" script "\n${script}")
  string(REGEX REPLACE "\n[ ]+" "\n" script "${script}")
  string(REGEX REPLACE "^\n" "" script "${script}")
  set(${out} "${script}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/fonts)
foreach(file IN LISTS FONT_FILES)
  file(COPY ${file} DESTINATION ${SITE}/fonts)
endforeach()
foreach(file IN LISTS PROGRAM_FILES PANEL_FILES)
  if(file MATCHES "/panel\\.js$")
    file(READ ${file} script)
    voltira_strip_comments(script "${script}")
    file(WRITE ${SITE}/panel.js "${script}")
  elseif(file)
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
    # The page holds no <pre> nor text that spans lines: its scripts'
    # comments and every line's indentation go too.
    voltira_strip_comments(page "${page}")
    voltira_inline_script_hashes(hashes "${page}")
    string(REPLACE "@SCRIPT_HASHES@" "${hashes}" policy "${kPolicy}")
    string(REPLACE "@CONTENT_SECURITY_POLICY@" "${policy}" page "${page}")
    file(WRITE ${SITE}/index.html "${page}")
    if(POLICY_FILE)
      # The same policy for a server that sends it as a header, with what a
      # <meta> cannot say.
      file(WRITE ${POLICY_FILE} "${policy}; frame-ancestors 'none'\n")
    endif()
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

# The release: the first 16 hex digits of the SHA-256 of every file's name
# and SHA-256 (files.json and the service worker as written so far
# included), one line each in name order. Any changed byte of the site gives
# another release, so another sw.js, which the browser installs in place of
# the one it has.
if(EXISTS ${SITE}/sw.js)
  set(manifest "")
  foreach(file IN LISTS files ITEMS files.json)
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND manifest "${file} ${digest}\n")
  endforeach()
  string(SHA256 release "${manifest}")
  string(SUBSTRING "${release}" 0 16 release)
  file(READ ${SITE}/sw.js worker)
  string(REPLACE "%SITE_RELEASE%" "${release}" worker "${worker}")
  file(WRITE ${SITE}/sw.js "${worker}")
endif()
