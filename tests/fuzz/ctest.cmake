# The fuzz targets (tests/fuzz/<name>), built by run_fuzz with clang apart from this build: the
# build builds them all (only what changed), then ctest runs each for a few seconds over its corpus.
option(KORVA_FUZZ "Build the fuzz targets (clang, libFuzzer) and run each briefly in ctest" ${KORVA_SANITIZE})
if(NOT KORVA_FUZZ)
  return()
endif()
set(KORVA_FUZZ_OUT ${CMAKE_BINARY_DIR}/fuzz)
# Always run: the fuzz build itself knows what is out of date. JOBS (as scripts/build sets it)
# bounds its parallel compiles.
add_custom_target(fuzz_targets ALL
  COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzz --build ${KORVA_FUZZ_OUT}
  COMMENT "Building the fuzz targets with clang")
file(GLOB KORVA_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*/*_fuzz.cpp)
foreach(file IN LISTS KORVA_FUZZ_TARGETS)
  get_filename_component(name ${file} DIRECTORY)
  get_filename_component(name ${name} NAME)
  add_test(NAME fuzz_${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzz --built ${name} ${KORVA_FUZZ_OUT} 10)
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 120)
endforeach()
