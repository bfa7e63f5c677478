# The program paths of desktop entries' Exec lines: what is written for each kind of path.
#   cmake -P desktop_exec_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../MwDesktopExec.cmake)

# path, then the Exec text expected for it, pair by pair (bracket arguments: read as they stand;
# SEMICOLON stands for the list separator)
set(cases
  [[/usr/lib/mirrorwright/Mirrorwright]]        [[/usr/lib/mirrorwright/Mirrorwright]]
  [[/opt/a-b_c.d/x=y+z,1@2:3/Mirrorwright]]     [[/opt/a-b_c.d/x=y+z,1@2:3/Mirrorwright]]
  [[/home/Zoë Brandt/Mirrorwright]]             [["/home/Zoë Brandt/Mirrorwright"]]
  [[/opt/it's/Mirrorwright]]                    [["/opt/it's/Mirrorwright"]]
  [[/opt/say "hi"/Mirrorwright]]                [["/opt/say \\"hi\\"/Mirrorwright"]]
  [[/opt/$HOME/Mirrorwright]]                   [["/opt/\\$HOME/Mirrorwright"]]
  [[/opt/`id`/Mirrorwright]]                    [["/opt/\\`id\\`/Mirrorwright"]]
  [[/opt/back\slash/Mirrorwright]]              [["/opt/back\\\\slash/Mirrorwright"]]
  [[/opt/100%/Mirrorwright]]                    [[/opt/100%%/Mirrorwright]]
  [[/opt/100% sure/Mirrorwright]]               [["/opt/100%% sure/Mirrorwright"]]
  [[/opt/~xSEMICOLONy|z&(a)<b>*?#/Mirrorwright]] [["/opt/~xSEMICOLONy|z&(a)<b>*?#/Mirrorwright"]]
)
# control characters, which bracket arguments cannot show
list(APPEND cases "/opt/tab\there/Mirrorwright" [["/opt/tab\there/Mirrorwright"]]
                  "/opt/two\nlines/Mirrorwright" [["/opt/two\nlines/Mirrorwright"]])

set(failures 0)
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last} 2)
  math(EXPR expected_index "${index} + 1")
  list(GET cases ${index} path)
  list(GET cases ${expected_index} expected)
  string(REPLACE "SEMICOLON" ";" path "${path}")
  string(REPLACE "SEMICOLON" ";" expected "${expected}")
  mw_desktop_exec_program(written "${path}")
  if(NOT written STREQUAL expected)
    message(SEND_ERROR "Exec program for [${path}]: got [${written}], expected [${expected}]")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} Exec programs written wrongly")
endif()
