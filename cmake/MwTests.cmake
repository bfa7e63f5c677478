# mw_add_test_folder(<library> [LINKS <more libraries>...]): every *_test.cpp in the calling folder becomes
# one GoogleTest executable linked against <library> (and the LINKS); its tests are registered with CTest.
# Once the local device's library is defined (afs/native), the tests' main registers it first, as every
# program does, so that folders above it make local paths from phrases. A first line "// ctest-labels: tsan"
# marks a test file of concurrent code: the ThreadSanitizer build builds and runs only those. Tests see
# the source and build folders as the macros MW_SOURCE_DIR and MW_BINARY_DIR (and $MW_SOURCE_DIR), and
# run with HOME, the XDG folders and TMPDIR in a fresh temporary folder of their own and without a display. Every test is
# labelled with the library and with the words of the file's "// ctest-labels:" line (such as "gui"
# for tests that start their own X server: ctest -L gui, -LE gui). A test file that includes
# wx+/tests/gui_testutil.h gets the window tests' main instead of GoogleTest's.
# A line "// tests-on-vfat: <GoogleTest filter>" names the file's tests that need the kernel's vfat
# driver: they run apart from the others, all in one test VfatDriver.testsRunUnderUserModeLinux (see
# cmake/run-on-vfat). A sanitizer's shadow memory does not fit a user-mode Linux process, so the
# sanitizer builds leave them out.
function(mw_add_test_folder library)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS")
  get_property(test_main GLOBAL PROPERTY MW_TEST_MAIN)
  if(NOT test_main)
    set(test_main GTest::gtest_main)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB helper_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_testutil.cpp)
  if(helper_sources)
    add_library(${library}_testutil STATIC ${helper_sources})
    target_link_libraries(${library}_testutil PUBLIC ${library} ${arg_LINKS} GTest::gtest)
    target_compile_definitions(${library}_testutil PUBLIC MW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MW_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(test_support ${library}_testutil)
  endif()
  foreach(source IN LISTS test_sources)
    file(STRINGS ${source} label_line REGEX "^// ctest-labels: .*tsan")
    if(MW_SANITIZE STREQUAL "thread" AND NOT label_line)
      continue()
    endif()
    file(STRINGS ${source} labels_line LIMIT_COUNT 1 REGEX "^// ctest-labels: ")
    set(labels ${library})
    if(labels_line)
      string(REGEX REPLACE "^// ctest-labels: *" "" file_labels "${labels_line}")
      string(REGEX REPLACE "[ ,]+" ";" file_labels "${file_labels}")
      list(APPEND labels ${file_labels})
    endif()
    # The discovered tests' property list is flattened at ';' on three levels (cmake 3.25): seven
    # backslashes keep the labels one list value.
    set(escaped_semicolon [=[\\\\\\\;]=])
    string(REPLACE ";" "${escaped_semicolon}" labels "${labels}")
    get_filename_component(name ${source} NAME_WE)
    set(target ${library}_${name})
    add_executable(${target} ${source})
    file(STRINGS ${source} gui_harness_line REGEX "^#include \"wx\\+/tests/gui_testutil.h\"")
    set(target_main ${test_main})
    if(gui_harness_line)
      set(target_main wxplus_gui_main)
    endif()
    target_link_libraries(${target} PRIVATE ${library} ${arg_LINKS} ${test_support} GTest::gtest ${target_main} GTest::gmock)
    if(NOT helper_sources)
      target_compile_definitions(${target} PRIVATE MW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MW_BINARY_DIR="${PROJECT_BINARY_DIR}")
    endif()
    # Every test process, and the listing of its tests, runs through isolated-test: a home, XDG
    # folders and a TMPDIR of its own. gtest_discover_tests puts a target's emulator in front of them.
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/isolated-test)
    file(STRINGS ${source} vfat_line LIMIT_COUNT 1 REGEX "^// tests-on-vfat: ")
    set(host_filter)
    if(vfat_line)
      string(REGEX REPLACE "^// tests-on-vfat: *" "" vfat_filter "${vfat_line}")
      set(host_filter TEST_FILTER "-${vfat_filter}")
      if(NOT MW_SANITIZE)
        set_property(GLOBAL APPEND PROPERTY MW_VFAT_TEST_RUNS "$<TARGET_FILE:${target}>" "${vfat_filter}")
      endif()
    endif()
    # One ENVIRONMENT value only: the discovered tests' property list is flattened at ';'.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${host_filter}
                         PROPERTIES LABELS "${labels}" TIMEOUT 300 ENVIRONMENT "MW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()

# Once every folder is read: the one test that boots user-mode Linux for all tests on vfat.
function(mw_add_vfat_test_run)
  get_property(runs GLOBAL PROPERTY MW_VFAT_TEST_RUNS)
  if(runs)
    add_test(NAME VfatDriver.testsRunUnderUserModeLinux
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/isolated-test ${PROJECT_SOURCE_DIR}/cmake/run-on-vfat ${runs})
    set_tests_properties(VfatDriver.testsRunUnderUserModeLinux PROPERTIES LABELS vfat TIMEOUT 300
                         ENVIRONMENT "MW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    add_test(NAME VfatDriver.runFailsOnAFailureASkipOrNoTest
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/isolated-test ${PROJECT_SOURCE_DIR}/cmake/tests/run_on_vfat_test.sh)
    set_tests_properties(VfatDriver.runFailsOnAFailureASkipOrNoTest PROPERTIES LABELS vfat TIMEOUT 300)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL mw_add_vfat_test_run)
