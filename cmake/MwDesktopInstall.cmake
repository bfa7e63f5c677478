# Run by `cmake --install` (included by the install code of mw_install_desktop_files): puts one
# program's desktop entry, file types and icons into the XDG data folder, names them in the
# installation's Uninstall lists and refreshes the desktop's databases there. Inputs, set by the
# install code before including this:
#   MW_DESKTOP_COMPONENT      the install component, also the name of its Uninstall list
#   MW_DESKTOP_ENTRY          template of the desktop entry (@MW_DESKTOP_EXEC@ for the program)
#   MW_DESKTOP_LAUNCHER       name of the launcher in the installation folder that the entry starts
#   MW_DESKTOP_MIME_PACKAGE   the shared-mime-info package of the program's file types
#   MW_DESKTOP_ICON_FOLDER    a hicolor theme folder, MW_DESKTOP_ICONS the icons below it
#   MW_DESKTOP_CONFIGURED_DATA_DIR  the cache value MW_XDG_DATA_DIR the build was configured with
# MW_XDG_DATA_DIR given to the install script itself (cmake -DMW_XDG_DATA_DIR=... -P cmake_install.cmake)
# wins over the configured value. Empty means <prefix>/share; "~/" at its start is the user's home; a
# relative folder lies below the prefix. A tool that is missing or fails only warns: the files are in
# place, and the desktop picks them up at its next refresh.
include(${CMAKE_CURRENT_LIST_DIR}/MwDesktopExec.cmake)

if(DEFINED MW_XDG_DATA_DIR)
  set(data_dir "${MW_XDG_DATA_DIR}")
else()
  set(data_dir "${MW_DESKTOP_CONFIGURED_DATA_DIR}")
endif()
if(data_dir STREQUAL "")
  set(data_dir "${CMAKE_INSTALL_PREFIX}/share")
elseif(data_dir MATCHES "^~/")
  string(REGEX REPLACE "^~" "$ENV{HOME}" data_dir "${data_dir}")
elseif(NOT IS_ABSOLUTE "${data_dir}")
  set(data_dir "${CMAKE_INSTALL_PREFIX}/${data_dir}")
endif()
# The Uninstall lists hold one path a line.
if(data_dir MATCHES "\n" OR CMAKE_INSTALL_PREFIX MATCHES "\n")
  message(FATAL_ERROR "The desktop files cannot be installed below a folder whose name holds a line break: \"${data_dir}\"")
endif()
set(target_dir "$ENV{DESTDIR}${data_dir}")

set(installed "")
get_filename_component(entry_name "${MW_DESKTOP_ENTRY}" NAME)
string(REGEX REPLACE "\\.in$" "" entry_name "${entry_name}")
mw_desktop_exec_program(MW_DESKTOP_EXEC "${CMAKE_INSTALL_PREFIX}/lib/mirrorwright/${MW_DESKTOP_LAUNCHER}")
message(STATUS "Installing: ${target_dir}/applications/${entry_name}")
configure_file("${MW_DESKTOP_ENTRY}" "${target_dir}/applications/${entry_name}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target_dir}/applications/${entry_name}")
list(APPEND installed "applications/${entry_name}")

file(INSTALL "${MW_DESKTOP_MIME_PACKAGE}" DESTINATION "${target_dir}/mime/packages")
get_filename_component(package_name "${MW_DESKTOP_MIME_PACKAGE}" NAME)
list(APPEND installed "mime/packages/${package_name}")

foreach(icon IN LISTS MW_DESKTOP_ICONS)
  get_filename_component(icon_folder "${icon}" DIRECTORY)
  file(INSTALL "${MW_DESKTOP_ICON_FOLDER}/${icon}" DESTINATION "${target_dir}/icons/hicolor/${icon_folder}")
  list(APPEND installed "icons/hicolor/${icon}")
endforeach()

# Named as the desktop sees them, without DESTDIR: the Uninstall script runs where they were installed to.
set(lines "")
foreach(file IN LISTS installed)
  string(APPEND lines "${data_dir}/${file}\n")
endforeach()
file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/mirrorwright/.uninstall/${MW_DESKTOP_COMPONENT}.outside" "${lines}")

# Refreshes one desktop database; the options after the folder go before it on the tool's command line.
function(mw_refresh_desktop_database tool_name folder)
  find_program(tool NAMES ${tool_name} NO_CACHE)
  if(NOT tool)
    message(STATUS "Not refreshed: ${folder} (${tool_name} is not installed)")
    return()
  endif()
  execute_process(COMMAND "${tool}" ${ARGN} "${folder}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE problem)
  if(result STREQUAL "0")
    message(STATUS "Refreshed: ${folder}")
  else()
    message(WARNING "${tool_name} could not refresh \"${folder}\" (${result}): ${problem}")
  endif()
endfunction()

# A staged install (DESTDIR) leaves the refresh to the package's own triggers on the target system.
if("$ENV{DESTDIR}" STREQUAL "")
  mw_refresh_desktop_database(update-mime-database "${data_dir}/mime")
  mw_refresh_desktop_database(update-desktop-database "${data_dir}/applications")
  # GTK trusts an icon cache over the folder: only one that exists is brought up to date, none is made.
  if(EXISTS "${data_dir}/icons/hicolor/icon-theme.cache")
    mw_refresh_desktop_database(gtk-update-icon-cache "${data_dir}/icons/hicolor" --quiet --force --ignore-theme-index)
  endif()
endif()
