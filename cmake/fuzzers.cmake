# libFuzzer harnesses (`*_fuzz.cpp`, next to the code they feed), one executable each in
# build/<tree>/fuzzers, all built by the target `fuzzers`. Only the fuzz preset, whose clang flags
# instrument everything, turns them on.
option(VLTR_FUZZ "Build the libFuzzer harnesses (clang only)" OFF)
if(VLTR_FUZZ)
  add_custom_target(fuzzers)
endif()

# One harness from its source file, linked with the given libraries.
function(vltr_add_fuzzer harness_source)
  get_filename_component(harness "${harness_source}" NAME_WE)
  add_executable(${harness} "${harness_source}")
  target_link_libraries(${harness} PRIVATE ${ARGN})
  target_compile_options(${harness} PRIVATE ${VLTR_WARNINGS})
  target_link_options(${harness} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${harness} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzzers")
  add_dependencies(fuzzers ${harness})
endfunction()

# Every harness below the calling folder, each linked with the given libraries.
function(vltr_add_fuzzers_here)
  file(GLOB_RECURSE harness_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp")
  foreach(harness_source ${harness_sources})
    vltr_add_fuzzer("${harness_source}" ${ARGN})
  endforeach()
endfunction()
