# mw_add_test_folder(<library>): every *_test.cpp in the calling folder becomes one GoogleTest executable
# linked against <library>; its tests are registered with CTest. A test file may set labels through a
# line "// ctest-labels: a;b" (the "tsan" label marks tests that the ThreadSanitizer run executes).
function(mw_add_test_folder library)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB helper_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_testutil.cpp)
  if(helper_sources)
    add_library(${library}_testutil STATIC ${helper_sources})
    target_link_libraries(${library}_testutil PUBLIC ${library} GTest::gtest)
    set(test_support ${library}_testutil)
  endif()
  foreach(source IN LISTS test_sources)
    get_filename_component(name ${source} NAME_WE)
    set(target ${library}_${name})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${library} ${test_support} GTest::gtest GTest::gtest_main GTest::gmock)
    file(STRINGS ${source} label_line REGEX "^// ctest-labels: ")
    set(labels ${library})
    if(label_line)
      string(REGEX REPLACE "^// ctest-labels: " "" extra "${label_line}")
      list(APPEND labels ${extra})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${labels}" TIMEOUT 300
                         ENVIRONMENT "MW_SOURCE_DIR=${PROJECT_SOURCE_DIR};MW_BINARY_DIR=${PROJECT_BINARY_DIR}")
  endforeach()
endfunction()
