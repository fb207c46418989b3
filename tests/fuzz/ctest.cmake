# The fuzz targets (tests/fuzz/<name>), built by run_fuzz with clang apart from this build: one
# setup test builds them all, then each runs for a few seconds over its corpus.
set(KORVA_FUZZ_OUT ${CMAKE_BINARY_DIR}/fuzz)
add_test(NAME fuzz_build COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzz --build ${KORVA_FUZZ_OUT})
set_tests_properties(fuzz_build PROPERTIES FIXTURES_SETUP korva_fuzz TIMEOUT 600)
file(GLOB KORVA_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*/*_fuzz.cpp)
foreach(file IN LISTS KORVA_FUZZ_TARGETS)
  get_filename_component(name ${file} DIRECTORY)
  get_filename_component(name ${name} NAME)
  add_test(NAME fuzz_${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzz --built ${name} ${KORVA_FUZZ_OUT} 10)
  set_tests_properties(fuzz_${name} PROPERTIES FIXTURES_REQUIRED korva_fuzz TIMEOUT 120)
endforeach()
