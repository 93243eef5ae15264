cmake_minimum_required(VERSION 3.20)
# Every include of a source under src/ (SOURCE_DIR) names a part the including
# part may use, so no include runs back up a layer:
#   base    nothing but itself
#   crash   base: the crash-report facility stands on base and zlib alone
#   ui      base: the toolkit knows nothing of the program
#   serial  base: below the toolkit or beside it
#   app     everything: the program puts the parts together
set(uses_base base)
set(uses_crash base crash)
set(uses_ui base ui)
set(uses_serial base serial)
set(uses_app base crash ui serial app)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.rc)
set(faults)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" part "${source}")
  if(NOT DEFINED uses_${part})
    list(APPEND faults "${source}: a folder of no known part")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"[A-Za-z0-9_]+/")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^#include \"([A-Za-z0-9_]+)/.*" "\\1" used "${include}")
    if(NOT used IN_LIST uses_${part})
      list(APPEND faults "${source}: ${include}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "Includes running against the layers:\n  ${listed}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources, every include within its layers")
