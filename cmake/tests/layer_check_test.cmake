# Runs the layer check on small trees made in a temporary folder, one per case: each tree is
# configured as a project of its own (interface libraries only, nothing is compiled), and the
# configuration must pass or fail with the expected message.
#   cmake -DMW_SOURCE_DIR=<source folder> -P layer_check_test.cmake

if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" STREQUAL "")
  set(tempRoot "$ENV{TMPDIR}")
else()
  set(tempRoot /tmp)
endif()
string(RANDOM LENGTH 8 tag)
set(WORK_DIR "${tempRoot}/mw-layer-check-${tag}")

# mw_case(<name> <expected message regex, or PASS> <file> <content> [<file> <content>...])
function(mw_case name expected)
  set(tree "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)\nproject(layers NONE)\n"
             "include(${MW_SOURCE_DIR}/cmake/MwLayers.cmake)\n"
             "foreach(part kiv afs/icons base)\n  if(EXISTS \${CMAKE_SOURCE_DIR}/\${part}/CMakeLists.txt)\n    add_subdirectory(\${part})\n  endif()\nendforeach()\n"
             "mw_check_layers(\${CMAKE_SOURCE_DIR})\n")
  file(WRITE "${tree}/kiv/CMakeLists.txt" "add_library(kiv INTERFACE)\n")
  file(WRITE "${tree}/base/CMakeLists.txt" "add_library(base INTERFACE)\ntarget_link_libraries(base INTERFACE kiv)\n"
             "file(GLOB parts LIST_DIRECTORIES true \${CMAKE_CURRENT_SOURCE_DIR}/*)\n"
             "foreach(part IN LISTS parts)\n  if(EXISTS \${part}/CMakeLists.txt)\n    add_subdirectory(\${part})\n  endif()\nendforeach()\n")
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path content)
    file(WRITE "${tree}/${path}" "${content}\n")
  endwhile()

  execute_process(COMMAND ${CMAKE_COMMAND} -S "${tree}" -B "${tree}/build" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "\n *" " " out "${out}")
  if(expected STREQUAL "PASS")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${name}: the check failed a sound tree: ${out}")
    endif()
  elseif(rc EQUAL 0 OR NOT out MATCHES "${expected}")
    message(SEND_ERROR "${name}: expected a failure matching \"${expected}\", got (${rc}): ${out}")
  endif()
endfunction()

mw_case(soundTree PASS
  base/structures.h "#include \"afs/abstract.h\"\n#include \"kiv/string_tools.h\""
  base/db/CMakeLists.txt "add_library(mwdb INTERFACE)\ntarget_link_libraries(mwdb INTERFACE base)"
  base/db/lock.h "#include \"base/structures.h\"\n#include \"afs/native/native.h\""
  base/sync/CMakeLists.txt "add_library(mwsync INTERFACE)\ntarget_link_libraries(mwsync INTERFACE mwdb base)"
  base/sync/tests/CMakeLists.txt "add_library(mwsync_testutil INTERFACE)\ntarget_link_libraries(mwsync_testutil INTERFACE mwsync)"
  base/sync/tests/x_test.cpp "#include \"base/ops/copy_items.h\"")
mw_case(modelIncludesTheLocalDevice "the model file base/path_filter.cpp includes \"afs/native/native.h\""
  base/path_filter.cpp "#include \"afs/abstract_path.h\"\n#include \"afs/native/native.h\"")
mw_case(modelIncludesAnEngine "base/structures.h \\(model\\) includes \"base/db/lock.h\" \\(db\\)"
  base/structures.h "#include \"base/db/lock.h\"")
mw_case(engineIncludesAHigherEngine "base/db/lock.cpp \\(db\\) includes \"base/compare/tree.h\" \\(compare\\)"
  base/db/lock.cpp "#include \"base/compare/tree.h\"")
mw_case(configIncludesTheUserInterface "base/config/a.cpp \\(config\\) includes \"ui/grid.h\" \\(above\\)"
  base/config/a.cpp "#include \"ui/grid.h\"")
mw_case(engineLinksUpward "mwdb \\(db\\) links mwsync \\(sync\\)"
  base/db/CMakeLists.txt "add_library(mwdb INTERFACE)\ntarget_link_libraries(mwdb INTERFACE base mwsync)"
  base/sync/CMakeLists.txt "add_library(mwsync INTERFACE)")
mw_case(modelLinksAnEngine "base \\(model\\) links mwops \\(ops\\)"
  base/ops/CMakeLists.txt "add_library(mwops INTERFACE)\ntarget_link_libraries(base INTERFACE mwops)")
mw_case(engineLinksTheIcons "mwlog \\(log\\) links afs_icons \\(icons\\)"
  afs/icons/CMakeLists.txt "add_library(afs_icons INTERFACE)"
  base/log/CMakeLists.txt "add_library(mwlog INTERFACE)\ntarget_link_libraries(mwlog INTERFACE base afs_icons)")
mw_case(unknownFolderInBase "base/gadgets is no layer of base/"
  base/gadgets/a.h "")

file(REMOVE_RECURSE "${WORK_DIR}")
