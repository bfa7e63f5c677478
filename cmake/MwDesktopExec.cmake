# mw_desktop_exec_program(<variable> <path>): <path> written as the program of a desktop entry's Exec
# value. A path with a blank or a character the entry's command line reserves is put in double quotes,
# with '"', '`', '$' and '\' inside them escaped by a backslash; '%' is doubled so that it is no field
# code; then the value's own string escapes follow, so that a desktop reading the line gets the path
# back exactly. Included by the install scripts, where the installation folder becomes known.
function(mw_desktop_exec_program variable path)
  set(text "${path}")
  string(REPLACE "%" "%%" text "${text}")
  if(text MATCHES "[ \t\n\r\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "`" "\\`" text "${text}")
    string(REPLACE "$" "\\$" text "${text}")
    set(text "\"${text}\"")
  endif()
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
