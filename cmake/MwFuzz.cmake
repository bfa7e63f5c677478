# mw_add_fuzz_folder(<library>): every *_fuzz.cpp in the calling folder becomes one libFuzzer target
# linked against <library>, and the target "fuzzers" builds them all. The seeds of the fuzzer <name>_fuzz
# lie in corpus/<name> beside it; fuzzer names are unique across folders, as ./test runs them side by side.
function(mw_add_fuzz_folder library)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  foreach(source IN LISTS fuzz_sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${library})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
  endforeach()
endfunction()

# Coverage instrumentation for the code under test, without libFuzzer's main.
function(mw_instrument_for_fuzzing library)
  if(MW_FUZZ)
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
