# Run by ctest (through the program's include file, see korva_add_suites in korva.cmake): lists
# the tests of a GoogleTest program and writes CTEST_FILE, one ctest entry per test suite, run in
# one process and named PREFIX + "program/Suite". A suite of more than its share of tests
# (TESTS_PER_ENTRY, "Suite=N" for a suite of slow tests, DEFAULT_PER_ENTRY for the others) is cut
# into even parts "program/Suite#1", "program/Suite#2"... so that no entry holds the run up. Each
# entry's output names the tests that failed.
#
#   korva_gtest_suites(EXECUTABLE path WORKING_DIR dir CTEST_FILE file PREFIX text FILTER -Pattern
#                      TIMEOUT seconds DEFAULT_PER_ENTRY n TESTS_PER_ENTRY Suite=n... [SKIP_WHEN regex]
#                      PROPERTIES ...)
# SKIP_WHEN: output that marks the whole entry skipped, as a test environment's skip prints it
# (no test then runs, so none can have failed).
# A disabled test (DISABLED_) is not run, as ctest leaves out a disabled entry.
function(korva_gtest_suites)
  cmake_parse_arguments(G "" "EXECUTABLE;WORKING_DIR;CTEST_FILE;PREFIX;FILTER;TIMEOUT;DEFAULT_PER_ENTRY;SKIP_WHEN"
                        "TESTS_PER_ENTRY;PROPERTIES" ${ARGN})
  set(filter)
  if(G_FILTER AND NOT G_FILTER MATCHES "^-")
    message(FATAL_ERROR "FILTER leaves tests out (-Pattern:...): ${G_FILTER}")
  endif()
  if(G_FILTER)
    set(filter "--gtest_filter=${G_FILTER}")
  endif()
  execute_process(COMMAND "${G_EXECUTABLE}" --gtest_list_tests ${filter}
                  WORKING_DIRECTORY "${G_WORKING_DIR}" TIMEOUT ${G_TIMEOUT}
                  OUTPUT_VARIABLE listed RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${G_EXECUTABLE} --gtest_list_tests failed (${rc}):\n${listed}\n${err}")
  endif()

  # The listing: "Suite." (a typed suite adds "  # TypeParam = ..."), then "  Test" lines (a
  # parameterised test adds "  # GetParam() = ..."). Semicolons and brackets are kept out of the
  # list by placeholders; names of C++ identifiers and "/N" have neither.
  string(REPLACE ";" "<semicolon>" listed "${listed}")
  string(REPLACE "[" "<open>" listed "${listed}")
  string(REPLACE "]" "<close>" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  set(suites)
  set(suite)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #]+)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      list(APPEND suites "${suite}")
      set(tests_${key})
    elseif(suite AND line MATCHES "^  ([^ #]+)")
      list(APPEND tests_${key} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  get_filename_component(program "${G_EXECUTABLE}" NAME_WE)
  set(skip_when)
  if(G_SKIP_WHEN)
    set(skip_when ";${G_SKIP_WHEN}")
  endif()
  set(script)
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    set(tests ${tests_${key}})
    list(LENGTH tests count)
    set(limit ${G_DEFAULT_PER_ENTRY})
    foreach(pair IN LISTS G_TESTS_PER_ENTRY)
      if(pair MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
        set(limit ${CMAKE_MATCH_2})
      endif()
    endforeach()
    # Parts as even as the count allows, each a run of neighbouring tests.
    math(EXPR parts "(${count} + ${limit} - 1) / ${limit}")
    # Two programs may have suites of one name: the program's name keeps the entries apart.
    set(name "${G_PREFIX}${program}/${suite}")
    set(first 0)
    foreach(part RANGE 1 ${parts})
      math(EXPR last "${count} * ${part} / ${parts}")
      if(parts EQUAL 1)
        set(entry "${name}")
        # The program's own filter leaves tests out (a negative filter); it holds for the suite's "*".
        set(run "${suite}.*${G_FILTER}")
      else()
        set(entry "${name}#${part}")
        math(EXPR size "${last} - ${first}")
        list(SUBLIST tests ${first} ${size} chosen)
        list(TRANSFORM chosen PREPEND "${suite}.")
        list(JOIN chosen ":" run)
      endif()
      set(first ${last})
      string(REPLACE "<semicolon>" "\\;" entry "${entry}")
      string(REPLACE "<open>" "[" entry "${entry}")
      string(REPLACE "<close>" "]" entry "${entry}")
      string(REPLACE "<semicolon>" "\\;" run "${run}")
      string(REPLACE "<open>" "[" run "${run}")
      string(REPLACE "<close>" "]" run "${run}")
      string(APPEND script "add_test([==[${entry}]==] [==[${G_EXECUTABLE}]==] [==[--gtest_filter=${run}]==])\n")
      # Skipped only when no test of the entry ran and none failed: gtest's summary then ends on
      # the skipped tests' list (a failure, or a sanitizer's report, comes after it).
      string(APPEND script "set_tests_properties([==[${entry}]==] PROPERTIES WORKING_DIRECTORY [==[${G_WORKING_DIR}]==] "
                           "SKIP_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$${skip_when}]==]")
      set(props ${G_PROPERTIES})
      if(suite MATCHES "^DISABLED_")
        list(APPEND props DISABLED TRUE)
      endif()
      while(props)
        list(POP_FRONT props property value)
        string(APPEND script " ${property} [==[${value}]==]")
      endwhile()
      string(APPEND script ")\n")
    endforeach()
  endforeach()
  if(NOT suites)
    string(APPEND script "# ${G_EXECUTABLE} lists no test.\n")
  endif()
  file(WRITE "${G_CTEST_FILE}" "${script}")
endfunction()
