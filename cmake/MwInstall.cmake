# mw_install_layout(COMPONENT <name> [PROGRAMS <targets...>] [LAUNCHERS <targets...>] [RESOURCES <files...>]
#                   [EXCLUDE_FROM_ALL]):
# `cmake --install` lays out the installation folder <prefix>/lib/mirrorwright with the programs in
# Bin/, the launchers that start them in the folder itself, the resources in Resources/ and an
# Uninstall script that removes exactly these items (and the folders when nothing else is left in
# them). The Uninstall item also tells the programs that they run as an installed copy, with their
# settings in the XDG configuration folder.
function(mw_install_layout)
  cmake_parse_arguments(arg "EXCLUDE_FROM_ALL" "COMPONENT" "PROGRAMS;LAUNCHERS;RESOURCES" ${ARGN})
  if(NOT arg_COMPONENT OR NOT (arg_PROGRAMS OR arg_LAUNCHERS OR arg_RESOURCES))
    message(FATAL_ERROR "mw_install_layout needs COMPONENT and PROGRAMS, LAUNCHERS or RESOURCES")
  endif()
  set(dest lib/mirrorwright)
  set(options COMPONENT ${arg_COMPONENT})
  if(arg_EXCLUDE_FROM_ALL)
    list(APPEND options EXCLUDE_FROM_ALL)
  endif()

  if(arg_PROGRAMS)
    install(TARGETS ${arg_PROGRAMS} RUNTIME DESTINATION ${dest}/Bin ${options})
  endif()
  if(arg_LAUNCHERS)
    install(TARGETS ${arg_LAUNCHERS} RUNTIME DESTINATION ${dest} ${options})
  endif()
  install(DIRECTORY DESTINATION ${dest}/Resources ${options})
  if(arg_RESOURCES)
    install(FILES ${arg_RESOURCES} DESTINATION ${dest}/Resources ${options})
  endif()

  set(items "")
  foreach(program IN LISTS arg_PROGRAMS)
    string(APPEND items "Bin/$<TARGET_FILE_NAME:${program}>\n")
  endforeach()
  foreach(launcher IN LISTS arg_LAUNCHERS)
    string(APPEND items "$<TARGET_FILE_NAME:${launcher}>\n")
  endforeach()
  foreach(resource IN LISTS arg_RESOURCES)
    get_filename_component(name ${resource} NAME)
    string(APPEND items "Resources/${name}\n")
  endforeach()

  # Each component brings the list of its own items; the script, the same for all, removes the items
  # of every list it finds, so installing one component after another keeps them all removable.
  set(layout_dir ${CMAKE_BINARY_DIR}/install_layout/${arg_COMPONENT})
  file(GENERATE OUTPUT ${layout_dir}/items CONTENT "${items}")
  install(FILES ${layout_dir}/items DESTINATION ${dest}/.uninstall RENAME ${arg_COMPONENT} ${options})

  set(script ${layout_dir}/Uninstall)
  # install(PROGRAMS) gives the installed script its execute bits
  file(GENERATE OUTPUT ${script}
       CONTENT "#!/bin/sh
# Removes what the installation put into this folder, and its files outside it (named by absolute
# paths); items added later stay, and so do the folders that hold them.
dir=$(CDPATH= cd -- \"$(dirname -- \"$0\")\" && pwd -P) || exit 1
status=0
for list in \"$dir\"/.uninstall/*; do
    [ -f \"$list\" ] || continue
    while IFS= read -r item; do
        case $item in
            '') ;;
            /*) rm -f -- \"$item\" || status=1 ;;
            *) rm -f -- \"$dir/$item\" || status=1 ;;
        esac
    done < \"$list\"
    rm -f -- \"$list\" || status=1
done
for folder in .uninstall Bin Resources; do
    if [ -d \"$dir/$folder\" ]; then rmdir -- \"$dir/$folder\" 2>/dev/null; fi
done
rm -f -- \"$dir/Uninstall\" || status=1
rmdir -- \"$dir\" 2>/dev/null
exit $status
")
  install(PROGRAMS ${script} DESTINATION ${dest} ${options})
endfunction()

# mw_install_outside(COMPONENT <name> FILES <paths below the prefix...>): files of the component that
# the caller installs outside the installation folder (the desktop entry and its kin below
# <prefix>/share) go with the Uninstall script too. Their list, written when installing, names them
# by the prefix installed to, as the desktop entry names the launcher: an installation is not moved.
function(mw_install_outside)
  cmake_parse_arguments(arg "" "COMPONENT" "FILES" ${ARGN})
  if(NOT arg_COMPONENT OR NOT arg_FILES)
    message(FATAL_ERROR "mw_install_outside needs COMPONENT and FILES")
  endif()
  set(lines "")
  foreach(file IN LISTS arg_FILES)
    string(APPEND lines "\${CMAKE_INSTALL_PREFIX}/${file}\n")
  endforeach()
  install(CODE "
    file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/mirrorwright/.uninstall/${arg_COMPONENT}.outside\" \"${lines}\")
  " COMPONENT ${arg_COMPONENT})
endfunction()
