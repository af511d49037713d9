# tavorin_discover_tests(target)
# Registers the cases of a GoogleTest program with CTest when ctest starts
# (cmake/TestDiscoveryRun.cmake; the list is read again only after the program
# was rebuilt).
# - By default every case is a CTest test of its own, named "Suite.Case" and
#   run in a process of its own: `ctest -R Suite.Case` runs one case.
# - With TAVORIN_TEST_BY_SUITE=1 in the environment of ctest (scripts/test)
#   every suite is one CTest test, named "program/Suite.*", that runs its cases
#   in one process: a Qt program's start costs about 0.2 CPU seconds (mostly the
#   dynamic loader), several times what most cases cost. A failing case is
#   named in the gtest summary at the end of the suite's output.
#   The seconds of tests/test-costs.txt are the entries' COST, so the longest
#   start first also where ctest has no cost data of its own yet; suites under
#   8 seconds share an entry ("program/A.*:B.*", about 16 seconds), and a
#   program whose whole run takes seconds is one, "program/*"
#   (set_property(TARGET program PROPERTY TAVORIN_TEST_ONE_ENTRY ON)).
set(TAVORIN_TEST_DISCOVERY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestDiscoveryRun.cmake)
set(TAVORIN_TEST_COSTS ${CMAKE_CURRENT_LIST_DIR}/../tests/test-costs.txt)

function(tavorin_discover_tests target)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_ctest.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"cmake_policy(PUSH)
cmake_policy(VERSION 3.16)
set(tavorin_test_program [==[$<TARGET_FILE:${target}>]==])
set(tavorin_test_folder [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(tavorin_test_one_entry [==[$<BOOL:$<TARGET_PROPERTY:${target},TAVORIN_TEST_ONE_ENTRY>>]==])
set(tavorin_test_costs [==[${TAVORIN_TEST_COSTS}]==])
include([==[${TAVORIN_TEST_DISCOVERY_SCRIPT}]==])
cmake_policy(POP)
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
