# Writes files.json into the fixture's site folder SITE: the JSON array of
# every file in it, relative paths, sorted, as the page's own site lists its
# files for the service worker.
#   cmake -DSITE=<folder> -P FixtureSite.cmake
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files files.json)
list(SORT files)
set(json "")
foreach(name IN LISTS files)
  if(json)
    string(APPEND json ",")
  endif()
  string(APPEND json "\n  \"${name}\"")
endforeach()
file(WRITE ${SITE}/files.json "[${json}\n]\n")
