# The program's folders (installation, resources, configuration, logs): a library of its own, so that
# the log writers can use it without the configuration files' library.
include(${PROJECT_SOURCE_DIR}/cmake/MwInstall.cmake)

add_library(mwprogfolders STATIC ${CMAKE_CURRENT_LIST_DIR}/program_folders.cpp)
target_include_directories(mwprogfolders PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mwprogfolders PUBLIC kiv)

add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/progfolders_tests ${CMAKE_CURRENT_BINARY_DIR}/progfolders_tests)
