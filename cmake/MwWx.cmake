# wxWidgets 3.2 through wx-config: two interface targets, mw::wxbase (streams, zip, locale and
# translations: usable without a display), mw::wxcore (images, device contexts, windows) and
# mw::wxrichtext (the rich-text view of the popups, on mw::wxcore), mw::wxaui (the docking layout of the
# main window and its progress pane, on mw::wxcore). The
# headers are system headers, so their warnings do not fail our -Werror build.
find_program(MW_WX_CONFIG NAMES wx-config REQUIRED)

function(mw_wx_target name components)
  execute_process(COMMAND ${MW_WX_CONFIG} --cxxflags ${components} OUTPUT_VARIABLE cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${MW_WX_CONFIG} --libs ${components} OUTPUT_VARIABLE libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  add_library(${name} INTERFACE)
  foreach(flag IN LISTS cxxflags)
    if(flag MATCHES "^-I(.*)")
      target_include_directories(${name} SYSTEM INTERFACE ${CMAKE_MATCH_1})
    elseif(flag STREQUAL "-DwxUSE_GUI=0")
      # left out: a target may link both, and the GUI headers must stay whole for it
    elseif(flag MATCHES "^-D(.*)")
      target_compile_definitions(${name} INTERFACE ${CMAKE_MATCH_1})
    else()
      target_compile_options(${name} INTERFACE ${flag})
    endif()
  endforeach()
  target_link_libraries(${name} INTERFACE ${libs})
endfunction()

execute_process(COMMAND ${MW_WX_CONFIG} --version OUTPUT_VARIABLE MW_WX_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE)
if(MW_WX_VERSION VERSION_LESS 3.2)
  message(FATAL_ERROR "wxWidgets 3.2 or later needed, wx-config reports ${MW_WX_VERSION}")
endif()
mw_wx_target(mw_wxbase base)
mw_wx_target(mw_wxcore core,base)
add_library(mw::wxbase ALIAS mw_wxbase)
add_library(mw::wxcore ALIAS mw_wxcore)
mw_wx_target(mw_wxrichtext richtext,core,base)
add_library(mw::wxrichtext ALIAS mw_wxrichtext)
mw_wx_target(mw_wxaui aui,core,base)
add_library(mw::wxaui ALIAS mw_wxaui)
