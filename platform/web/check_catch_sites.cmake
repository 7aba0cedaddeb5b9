# Stops the web reader's build when its sources catch exceptions in other places than the ones
# its exceptions are built for (CATCHING in CMakeLists.txt), where a catch would never catch.
# FILES: the sources and headers; SITES: FILE:COUNT of the catches each known file holds (both
# lists separated by |).
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" SITES "${SITES}")
set(expected)
foreach(site IN LISTS SITES)
  string(REGEX REPLACE ":[0-9]+$" "" file ${site})
  string(REGEX REPLACE "^.*:" "" count ${site})
  set(expected_${file} ${count})
endforeach()
foreach(path IN LISTS FILES)
  file(RELATIVE_PATH file ${ROOT} ${path})
  file(STRINGS ${path} catches REGEX "(^|[^A-Za-z_])catch[ ]*\\(")
  list(LENGTH catches count)
  if(NOT DEFINED expected_${file})
    set(expected_${file} 0)
  endif()
  if(NOT count EQUAL expected_${file})
    message(FATAL_ERROR "${file} has ${count} catch clauses where the web reader's build "
                        "expects ${expected_${file}}: name the functions that catch in CATCHING and "
                        "their files in CATCH_SITES (platform/web/CMakeLists.txt)")
  endif()
endforeach()
