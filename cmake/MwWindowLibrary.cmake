# mw_add_window_library(<target> PROGRAM <program> SOURCES <entry files...> WINDOWS <libraries...>):
# the windows of a program as a library of their own, Bin/lib<target>.so, which the program opens
# (kiv/lazy_library.h, by its full path in the folder of the program's file) only where it shows a
# window, so a run without one maps no GUI library. The library holds the entry files and every
# library of ours that the WINDOWS libraries use and the program does not; what the program has, the
# library takes from it: the program links its own libraries whole and exports the symbols the
# library defines or uses (no more: the loader reads every exported name's page), so that the process
# keeps one copy of every object (one extra log, one list of back ends, one static of an inline
# function) however it started. Building the program builds its window library.
function(mw_add_window_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM" "SOURCES;WINDOWS")
  if(NOT arg_PROGRAM OR NOT arg_SOURCES OR NOT arg_WINDOWS)
    message(FATAL_ERROR "mw_add_window_library needs PROGRAM, SOURCES and WINDOWS")
  endif()
  # The entry files compile with what the windows' libraries ask of their users; the link is below.
  add_library(${target}_entry OBJECT ${arg_SOURCES})
  target_link_libraries(${target}_entry PRIVATE ${arg_WINDOWS})
  mw_compile_position_independent(${target}_entry)
  add_library(${target} MODULE $<TARGET_OBJECTS:${target}_entry>)
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/Bin)
  # Its own functions bound when it is linked: the loader looks up only what lies outside it (the
  # program's objects, the toolkit), not the twenty thousand entries of its vtables. Data is still
  # looked up, so an inline function's static stays the program's one.
  target_link_options(${target} PRIVATE "LINKER:-Bsymbolic-functions")
  set(exports ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  add_custom_command(OUTPUT ${exports}
                     COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}> -DOUTPUT=${exports}
                             -P ${PROJECT_SOURCE_DIR}/cmake/MwWindowExports.cmake
                     DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/MwWindowExports.cmake VERBATIM)
  add_custom_target(${target}_exports DEPENDS ${exports})
  add_dependencies(${arg_PROGRAM} ${target}_exports)
  target_link_options(${arg_PROGRAM} PRIVATE "LINKER:--dynamic-list=${exports}")
  set_property(TARGET ${arg_PROGRAM} APPEND PROPERTY LINK_DEPENDS ${exports})
  # The link lines need every library defined: decided once the whole tree is read.
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL mw_link_window_library [[${target}]] [[${arg_PROGRAM}]] [[${arg_WINDOWS}]])")
endfunction()

# Code for a shared library: -fPIC after every option of the folders, the -fno-pie of a sanitizer
# build among them, which would otherwise win.
function(mw_compile_position_independent target)
  target_compile_options(${target} PRIVATE -fPIC)
endfunction()

# A static library built from the tree's own sources (not a system library, not an interface).
function(mw_is_own_static_library item out)
  set(${out} FALSE PARENT_SCOPE)
  if(TARGET "${item}")
    get_target_property(imported ${item} IMPORTED)
    get_target_property(type ${item} TYPE)
    if(NOT imported AND type STREQUAL "STATIC_LIBRARY")
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

function(mw_link_window_library target program windows)
  mw_link_closure(${program} programClosure)
  set(programArchives "")
  foreach(item IN LISTS programClosure)
    mw_is_own_static_library("${item}" own)
    if(own)
      list(APPEND programArchives "$<TARGET_FILE:${item}>")
    endif()
  endforeach()
  target_link_options(${program} PRIVATE "LINKER:--whole-archive" ${programArchives} "LINKER:--no-whole-archive")

  # What the windows link beyond the program: our libraries and the system's, not walked further where
  # the program has the library.
  set(windowArchives "")
  set(systemLibraries "")
  set(seen "")
  set(pending ${windows})
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen OR item IN_LIST programClosure)
      continue()
    endif()
    list(APPEND seen "${item}")
    mw_is_own_static_library("${item}" own)
    if(own)
      mw_compile_position_independent(${item})
      list(APPEND windowArchives "$<TARGET_FILE:${item}>")
      add_dependencies(${target} ${item})
    endif()
    if(TARGET "${item}")
      get_target_property(imported ${item} IMPORTED)
      if(imported)
        list(APPEND systemLibraries ${item})
      else()
        mw_direct_links(${item} more)
        list(APPEND pending ${more})
      endif()
    elseif(item MATCHES "^PkgConfig::(.+)$")
      # A pkg-config target of another folder is seen only there; its flags are in the cache.
      list(APPEND systemLibraries ${${CMAKE_MATCH_1}_LDFLAGS})
    else()
      list(APPEND systemLibraries "${item}")
    endif()
  endwhile()
  list(REMOVE_DUPLICATES systemLibraries)
  target_link_libraries(${target} PRIVATE "-Wl,--start-group" ${windowArchives} "-Wl,--end-group" ${systemLibraries})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${windowArchives})
endfunction()
