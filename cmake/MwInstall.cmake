# mw_install_layout(COMPONENT <name> [PROGRAMS <targets...>] [LIBRARIES <targets...>] [LAUNCHERS <targets...>]
#                   [RESOURCES <files...>] [EXCLUDE_FROM_ALL]):
# `cmake --install` lays out the installation folder <prefix>/lib/mirrorwright with the programs in
# Bin/ and the libraries they open beside them (found by the folder of their own file), the launchers
# that start them in the folder itself, the resources in Resources/ and an Uninstall script that
# removes exactly these items (and the folders when nothing else is left in them). The Uninstall item
# also tells the programs that they run as an installed copy, with their settings in the XDG
# configuration folder.
function(mw_install_layout)
  cmake_parse_arguments(arg "EXCLUDE_FROM_ALL" "COMPONENT" "PROGRAMS;LIBRARIES;LAUNCHERS;RESOURCES" ${ARGN})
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
  if(arg_LIBRARIES)
    install(TARGETS ${arg_LIBRARIES} LIBRARY DESTINATION ${dest}/Bin ${options})
  endif()
  if(arg_LAUNCHERS)
    install(TARGETS ${arg_LAUNCHERS} RUNTIME DESTINATION ${dest} ${options})
  endif()
  install(DIRECTORY DESTINATION ${dest}/Resources ${options})
  if(arg_RESOURCES)
    install(FILES ${arg_RESOURCES} DESTINATION ${dest}/Resources ${options})
  endif()

  set(items "")
  foreach(program IN LISTS arg_PROGRAMS arg_LIBRARIES)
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
# paths), then refreshes the desktop databases that listed those; items added later stay, and so do
# the folders that hold them.
dir=$(CDPATH= cd -- \"$(dirname -- \"$0\")\" && pwd -P) || exit 1
status=0
# The desktop databases to refresh once their files are gone: one \"kind folder\" a line.
refresh='
'
note() {
    case $refresh in
        *\"
$1 $2
\"*) ;;
        *) refresh=\"$refresh$1 $2
\" ;;
    esac
}
for list in \"$dir\"/.uninstall/*; do
    [ -f \"$list\" ] || continue
    while IFS= read -r item; do
        case $item in
            '') ;;
            /*) rm -f -- \"$item\" || status=1
                case $item in
                    */mime/packages/*) note mime \"\${item%/packages/*}\" ;;
                    */applications/*.desktop) note applications \"\${item%/*}\" ;;
                    */icons/hicolor/*) note icons \"\${item%/icons/hicolor/*}/icons/hicolor\" ;;
                esac ;;
            *) rm -f -- \"$dir/$item\" || status=1 ;;
        esac
    done < \"$list\"
    rm -f -- \"$list\" || status=1
done
for folder in .uninstall Bin Resources; do
    if [ -d \"$dir/$folder\" ]; then rmdir -- \"$dir/$folder\" 2>/dev/null; fi
done
# Refreshed where the tools are there; the files are gone either way.
printf '%s' \"$refresh\" | while IFS= read -r line; do
    folder=\${line#* }
    case $line in
        'mime '*) command -v update-mime-database >/dev/null 2>&1 && update-mime-database \"$folder\" >/dev/null 2>&1 ;;
        'applications '*) command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database \"$folder\" >/dev/null 2>&1 ;;
        'icons '*) if [ -f \"$folder/icon-theme.cache\" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
                       gtk-update-icon-cache --quiet --force --ignore-theme-index \"$folder\" >/dev/null 2>&1
                   fi ;;
    esac
done
rm -f -- \"$dir/Uninstall\" || status=1
rmdir -- \"$dir\" 2>/dev/null
exit $status
")
  install(PROGRAMS ${script} DESTINATION ${dest} ${options})
endfunction()

# The XDG data folder that receives the desktop entries, file types and icons of both programs.
set(MW_XDG_DATA_DIR "" CACHE STRING "Folder of the desktop entries, file types and icons: empty for <prefix>/share, ~/.local/share for a user install")

# mw_install_desktop_files(COMPONENT <name> ENTRY <template.desktop.in> LAUNCHER <launcher name>
#                          MIME_PACKAGE <package.xml> ICON_FOLDER <hicolor folder> ICONS <paths below it...>):
# `cmake --install` puts the desktop entry (its Exec line starting the installed launcher), the file
# types and the icons below MW_XDG_DATA_DIR, lists them for the Uninstall script and refreshes the
# desktop's databases (cmake/MwDesktopInstall.cmake). The folder and the launcher's path are the
# installed prefix's, known only when installing.
function(mw_install_desktop_files)
  cmake_parse_arguments(arg "" "COMPONENT;ENTRY;LAUNCHER;MIME_PACKAGE;ICON_FOLDER" "ICONS" ${ARGN})
  if(NOT arg_COMPONENT OR NOT arg_ENTRY OR NOT arg_LAUNCHER OR NOT arg_MIME_PACKAGE OR NOT arg_ICON_FOLDER OR NOT arg_ICONS)
    message(FATAL_ERROR "mw_install_desktop_files needs COMPONENT, ENTRY, LAUNCHER, MIME_PACKAGE, ICON_FOLDER and ICONS")
  endif()
  install(CODE "
    set(MW_DESKTOP_COMPONENT \"${arg_COMPONENT}\")
    set(MW_DESKTOP_ENTRY \"${arg_ENTRY}\")
    set(MW_DESKTOP_LAUNCHER \"${arg_LAUNCHER}\")
    set(MW_DESKTOP_MIME_PACKAGE \"${arg_MIME_PACKAGE}\")
    set(MW_DESKTOP_ICON_FOLDER \"${arg_ICON_FOLDER}\")
    set(MW_DESKTOP_ICONS \"${arg_ICONS}\")
    set(MW_DESKTOP_CONFIGURED_DATA_DIR [==[${MW_XDG_DATA_DIR}]==])
    include(\"${PROJECT_SOURCE_DIR}/cmake/MwDesktopInstall.cmake\")
  " COMPONENT ${arg_COMPONENT})
endfunction()
