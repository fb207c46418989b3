# korva_add_tests(NAME name SOURCES a.cpp ... LIBS lib ...)
# One GoogleTest program; its tests are listed for ctest when ctest runs.
function(korva_add_tests)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# korva_add_bench(NAME name SOURCES a.cpp ... LIBS lib ...)
function(korva_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# korva_tests_on_both_engines(name)
# The program's tests once more, named "server:Suite.Test", on the PostgreSQL server of the test
# cluster (KORVA_TEST_ENGINE=server; hostdb/tests/engine.h), skipped when there is no cluster.
# Suites named StandIn* are about the stand-in's own mechanics and are left out. (One value per
# property: this CMake's discovery splits a list given in PROPERTIES.)
function(korva_tests_on_both_engines name)
  target_link_libraries(${name} PRIVATE korva_hostdb_server)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "server:"
    TEST_FILTER "-StandIn*"
    PROPERTIES ENVIRONMENT "KORVA_TEST_ENGINE=server"
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]|no PostgreSQL cluster")
endfunction()
