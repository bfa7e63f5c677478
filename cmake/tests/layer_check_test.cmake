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
             "foreach(part kiv kiv/icons libcurl afs afs/native afs/ftp afs/sftp afs/icons localization wx+ base ui/view ui/widgets monitor bench)\n  if(EXISTS \${CMAKE_SOURCE_DIR}/\${part}/CMakeLists.txt)\n    add_subdirectory(\${part})\n  endif()\nendforeach()\n"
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
  base/db/lock.h "#include \"base/structures.h\"\n#include \"afs/device_factory.h\""
  base/sync/CMakeLists.txt "add_library(mwsync INTERFACE)\ntarget_link_libraries(mwsync INTERFACE mwdb base)"
  base/sync/tests/CMakeLists.txt "add_library(mwsync_testutil INTERFACE)\ntarget_link_libraries(mwsync_testutil INTERFACE mwsync)"
  base/sync/tests/x_test.cpp "#include \"base/ops/copy_items.h\"\n#include \"afs/ftp/ftp_device.h\""
  afs/CMakeLists.txt "add_library(afs INTERFACE)\ntarget_link_libraries(afs INTERFACE kiv)"
  afs/ftp/CMakeLists.txt "add_library(afs_ftp INTERFACE)\ntarget_link_libraries(afs_ftp INTERFACE afs)"
  afs/ftp/ftp_device.h "#include \"afs/abstract.h\"\n#include \"afs/ftp/ftp_session.h\""
  afs/icons/native_icons.cpp "#include \"afs/native/native.h\"\n#include \"kiv/icons/shell_icons.h\""
  ui/view/file_view.h "#include \"base/db/lock.h\""
  ui/widgets/grid.h "#include \"ui/view/file_view.h\"\n#include \"wx+/image_tools.h\"\n#include <wx/window.h>"
  monitor/monitor_loop.cpp "#include \"afs/native/network_connector.h\""
  bench/CMakeLists.txt "add_library(mwbench INTERFACE)\ntarget_link_libraries(mwbench INTERFACE mwsync afs_ftp)")
mw_case(modelIncludesTheLocalDevice "the model file base/path_filter.cpp includes \"afs/native/native.h\""
  base/path_filter.cpp "#include \"afs/abstract_path.h\"\n#include \"afs/native/native.h\"")
mw_case(modelIncludesAnEngine "base/structures.h \\(model\\) includes \"base/db/lock.h\" \\(db\\)"
  base/structures.h "#include \"base/db/lock.h\"")
mw_case(engineIncludesAHigherEngine "base/db/lock.cpp \\(db\\) includes \"base/compare/tree.h\" \\(compare\\)"
  base/db/lock.cpp "#include \"base/compare/tree.h\"")
mw_case(configIncludesTheUserInterface "base/config/a.cpp \\(config\\) includes \"ui/view/file_view.h\" \\(ui_view\\)"
  base/config/a.cpp "#include \"ui/view/file_view.h\""
  ui/view/file_view.h "")
mw_case(engineIncludesABackEnd "base/sync/a.cpp \\(sync\\) includes \"afs/native/native.h\" \\(afs_native\\)"
  base/sync/a.cpp "#include \"afs/native/native.h\"")
mw_case(upwardInclude "afs/abstract.h \\(afs\\) includes \"base/structures.h\" \\(model\\)"
  afs/abstract.h "#include \"base/structures.h\"")
mw_case(coreIncludesABackEnd "afs/device_factory.cpp \\(afs\\) includes \"afs/ftp/ftp_backend.h\" \\(afs_ftp\\)"
  afs/device_factory.cpp "#include \"afs/ftp/ftp_backend.h\"")
mw_case(crossBackEndInclude "afs/sftp/sftp_device.cpp \\(afs_sftp\\) includes \"afs/ftp/ftp_session.h\" \\(afs_ftp\\)"
  afs/sftp/sftp_device.cpp "#include \"afs/abstract.h\"\n#include \"afs/ftp/ftp_session.h\"")
mw_case(crossBackEndLink "afs_ftp \\(afs_ftp\\) links afs_sftp \\(afs_sftp\\)"
  afs/ftp/CMakeLists.txt "add_library(afs_ftp INTERFACE)\ntarget_link_libraries(afs_ftp INTERFACE afs_sftp)"
  afs/sftp/CMakeLists.txt "add_library(afs_sftp INTERFACE)")
mw_case(viewIncludesWxWidgets "ui/view/file_view.cpp \\(ui_view\\) includes <wx/string.h>"
  ui/view/file_view.cpp "#include <wx/string.h>")
mw_case(viewIncludesWxPlus "ui/view/file_view.cpp \\(ui_view\\) includes \"wx\\+/image_tools.h\" \\(wxplus\\)"
  ui/view/file_view.cpp "#include \"wx+/image_tools.h\"")
mw_case(coreLinksWxWidgets "afs \\(afs\\) links wxWidgets' GUI library"
  afs/CMakeLists.txt "add_library(mw_wxcore INTERFACE IMPORTED)\nadd_library(afs INTERFACE)\ntarget_link_libraries(afs INTERFACE mw_wxcore)")
mw_case(engineLinksTheIcons "mwlog \\(log\\) links afs_icons \\(afs_icons\\)"
  afs/icons/CMakeLists.txt "add_library(afs_icons INTERFACE)"
  base/log/CMakeLists.txt "add_library(mwlog INTERFACE)\ntarget_link_libraries(mwlog INTERFACE base afs_icons)")
mw_case(headlessBenchLinksGtk "the headless mwbench links kiv_icons"
  kiv/icons/CMakeLists.txt "add_library(PkgConfig::GTK3 INTERFACE IMPORTED)\nadd_library(kiv_icons INTERFACE)\ntarget_link_libraries(kiv_icons INTERFACE PkgConfig::GTK3)"
  bench/CMakeLists.txt "add_library(mwbench INTERFACE)\ntarget_link_libraries(mwbench INTERFACE kiv_icons)")
mw_case(programLinksItsWindows "the headless Nightwatcher_x64 links mw_wxcore"
  wx+/CMakeLists.txt "add_library(mw_wxcore INTERFACE IMPORTED)\nadd_library(wxplus INTERFACE)\ntarget_link_libraries(wxplus INTERFACE mw_wxcore)"
  monitor/CMakeLists.txt "add_library(Nightwatcher_x64 INTERFACE)\ntarget_link_libraries(Nightwatcher_x64 INTERFACE wxplus)")
mw_case(nightwatcherLinksFtp "Nightwatcher_x64 links the remote back end afs_ftp"
  afs/ftp/CMakeLists.txt "add_library(afs_ftp INTERFACE)"
  monitor/CMakeLists.txt "add_library(Nightwatcher_x64 INTERFACE)\ntarget_link_libraries(Nightwatcher_x64 INTERFACE afs_ftp)")
mw_case(unknownFolderInBase "base/gadgets is no layer of base/"
  base/gadgets/a.h "")
mw_case(unknownFolderInAfs "afs/webdav is no layer of afs/"
  afs/webdav/a.h "")
mw_case(unknownFolderInUi "ui/gadgets is no layer of ui/"
  ui/gadgets/a.h "")
mw_case(unknownTopFolder "tools is no layer of the tree"
  tools/a.h "")

file(REMOVE_RECURSE "${WORK_DIR}")
