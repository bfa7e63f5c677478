# cmake -DNM=<nm> -DLIBRARY=<window library> -DOUTPUT=<list> -P MwWindowExports.cmake: the linker's
# dynamic list of every symbol the window library defines or uses, so that its program exports exactly
# the ones of these it has (cmake/MwWindowLibrary.cmake). The list is rewritten only when it changes.
execute_process(COMMAND ${NM} -D --format=posix ${LIBRARY} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\n$" "" symbols "${symbols}")
string(REPLACE "\n" ";" lines "${symbols}")
set(list "{\n")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ @].*$" "" name "${line}")
  if(NOT name STREQUAL "")
    string(APPEND list "  \"${name}\";\n")
  endif()
endforeach()
string(APPEND list "};\n")
file(WRITE ${OUTPUT}.new "${list}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
