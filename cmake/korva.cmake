# korva_add_tests(NAME name SOURCES a.cpp ... LIBS lib ... [TESTS_PER_ENTRY Suite=n ...])
# One GoogleTest program. When ctest runs, its suites are listed and each becomes one ctest entry
# named for the suite (`ctest -R Suite`), run in one process: a test's own process costs more
# than most tests (the sanitizers' start, Qt, the libraries' loading). A suite of many tests is cut
# into parts "Suite#1", "Suite#2"... of at most KORVA_TESTS_PER_ENTRY tests, a suite of slow tests
# into parts of at most the n its TESTS_PER_ENTRY gives, so that no entry runs for much more
# than half a minute under the sanitizers (cmake/korva_gtest_suites.cmake).
set(KORVA_TESTS_PER_ENTRY 40 CACHE STRING "Most tests of one suite that one ctest entry runs")
set(KORVA_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/korva_gtest_suites.cmake)
function(korva_add_tests)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;TESTS_PER_ENTRY" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_property(TARGET ${T_NAME} PROPERTY KORVA_TESTS_PER_ENTRY ${T_TESTS_PER_ENTRY})
  korva_add_suites(${T_NAME} "" "" "" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# korva_add_suites(target prefix filter skip-when property value ...)
# The program's ctest entries, listed when ctest runs and again whenever the program is newer
# than the list (as gtest_discover_tests' PRE_TEST mode does). One value per property.
function(korva_add_suites target prefix filter skip_when)
  string(MAKE_C_IDENTIFIER "${prefix}" tag)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}${tag}_suites)
  get_property(per_suite TARGET ${target} PROPERTY KORVA_TESTS_PER_ENTRY)
  set(properties)
  foreach(item IN LISTS ARGN)
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  set(per_suite_args)
  foreach(item IN LISTS per_suite)
    string(APPEND per_suite_args " [==[${item}]==]")
  endforeach()
  set(exe "$<TARGET_FILE:${target}>")
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT
"if(EXISTS \"${exe}\")
  if(NOT EXISTS \"${base}.cmake\" OR
     NOT \"${base}.cmake\" IS_NEWER_THAN \"${exe}\" OR
     NOT \"${base}.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"${base}.cmake\" IS_NEWER_THAN \"${KORVA_GTEST_SUITES_SCRIPT}\")
    include(\"${KORVA_GTEST_SUITES_SCRIPT}\")
    korva_gtest_suites(EXECUTABLE [==[${exe}]==] WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==]
      CTEST_FILE [==[${base}.cmake]==] PREFIX [==[${prefix}]==] FILTER [==[${filter}]==] TIMEOUT 60
      SKIP_WHEN [==[${skip_when}]==]
      DEFAULT_PER_ENTRY ${KORVA_TESTS_PER_ENTRY} TESTS_PER_ENTRY${per_suite_args} PROPERTIES${properties})
  endif()
  include(\"${base}.cmake\")
else()
  add_test(${target}${tag}_NOT_BUILT ${target}${tag}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# korva_add_bench(NAME name SOURCES a.cpp ... LIBS lib ...)
function(korva_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# korva_tests_on_both_engines(name)
# The program's suites once more, named "server:Suite", on the PostgreSQL server of the test
# cluster (KORVA_TEST_ENGINE=server; hostdb/tests/engine.h, label "server"), skipped when there is
# no cluster.
# Suites named StandIn* are about the stand-in's own mechanics and are left out.
function(korva_tests_on_both_engines name)
  target_link_libraries(${name} PRIVATE korva_hostdb_server)
  # Without a cluster the test environment skips every test of the program, saying so.
  korva_add_suites(${name} "server:" "-StandIn*" "no PostgreSQL cluster .KORVA_TEST_PG is not set."
    ENVIRONMENT "KORVA_TEST_ENGINE=server" LABELS server)
endfunction()
