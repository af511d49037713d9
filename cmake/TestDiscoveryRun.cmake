# Run by ctest when it starts (cmake/TestDiscovery.cmake): adds the CTest
# tests of one GoogleTest program, tavorin_test_program in tavorin_test_folder.
get_filename_component(tavorin_test_name "${tavorin_test_program}" NAME)
if(NOT EXISTS "${tavorin_test_program}")
  add_test("${tavorin_test_name}_NOT_BUILT" "${tavorin_test_name}_NOT_BUILT")
  return()
endif()

set(tavorin_test_list "${tavorin_test_folder}/${tavorin_test_name}_cases.txt")
if(NOT EXISTS "${tavorin_test_list}" OR NOT "${tavorin_test_list}" IS_NEWER_THAN "${tavorin_test_program}")
  # A loaded machine can take seconds to start a program: a minute is allowed.
  set(tavorin_test_platform "$ENV{QT_QPA_PLATFORM}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(
    COMMAND "${tavorin_test_program}" --gtest_list_tests
    WORKING_DIRECTORY "${tavorin_test_folder}"
    TIMEOUT 60
    OUTPUT_VARIABLE tavorin_test_cases
    ERROR_VARIABLE tavorin_test_errors
    RESULT_VARIABLE tavorin_test_result)
  set(ENV{QT_QPA_PLATFORM} "${tavorin_test_platform}")
  if(NOT tavorin_test_result EQUAL 0)
    # A test that fails with the program's own words, instead of no tests.
    file(REMOVE "${tavorin_test_list}")
    add_test("${tavorin_test_name}_NOT_LISTED" "${tavorin_test_program}" --gtest_list_tests)
    set_tests_properties("${tavorin_test_name}_NOT_LISTED" PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    return()
  endif()
  file(WRITE "${tavorin_test_list}" "${tavorin_test_cases}")
endif()

# "program/Suite.* seconds" lines (# starts a comment): what each suite took
# on 2 cores, its entry's COST.
set(tavorin_test_cost_lines "")
if(EXISTS "${tavorin_test_costs}")
  file(STRINGS "${tavorin_test_costs}" tavorin_test_cost_lines REGEX "^[^#].* [0-9]+$")
endif()
# The seconds the list gives the entry, else `default`.
function(tavorin_listed_cost entry default out)
  set(cost ${default})
  foreach(line IN LISTS tavorin_test_cost_lines)
    string(FIND "${line}" "${entry} " at)
    if(at EQUAL 0)
      string(REGEX REPLACE ".* " "" cost "${line}")
    endif()
  endforeach()
  set(${out} ${cost} PARENT_SCOPE)
endfunction()
function(tavorin_add_entry entry filter cost)
  add_test("${entry}" "${tavorin_test_program}" "--gtest_filter=${filter}")
  set_tests_properties("${entry}" PROPERTIES
    ENVIRONMENT QT_QPA_PLATFORM=offscreen
    WORKING_DIRECTORY "${tavorin_test_folder}"
    COST ${cost})
endfunction()

if("$ENV{TAVORIN_TEST_BY_SUITE}" STREQUAL "1" AND tavorin_test_one_entry)
  tavorin_listed_cost("${tavorin_test_name}/*" 0 tavorin_test_cost)
  tavorin_add_entry("${tavorin_test_name}/*" "*" ${tavorin_test_cost})
  return()
endif()

file(READ "${tavorin_test_list}" tavorin_test_cases)
# "Suite." lines, each followed by its "  Case" lines; a parameterised one
# carries "  # GetParam() = ..." (any characters), dropped before the split.
string(REGEX REPLACE "[ \t]+#[^\n]*" "" tavorin_test_cases "${tavorin_test_cases}")
string(REPLACE ";" "" tavorin_test_cases "${tavorin_test_cases}")
string(REPLACE "\n" ";" tavorin_test_cases "${tavorin_test_cases}")

if(NOT "$ENV{TAVORIN_TEST_BY_SUITE}" STREQUAL "1")
  set(tavorin_test_suite "")
  set(tavorin_test_added "")
  foreach(tavorin_test_line IN LISTS tavorin_test_cases)
    if(tavorin_test_line MATCHES "^([^ \t].*)\\.$")
      set(tavorin_test_suite "${CMAKE_MATCH_1}")
    elseif(tavorin_test_line MATCHES "^[ \t]+([^ \t]+)$" AND NOT tavorin_test_suite STREQUAL "")
      set(tavorin_test_entry "${tavorin_test_suite}.${CMAKE_MATCH_1}")
      if(NOT tavorin_test_entry IN_LIST tavorin_test_added)
        list(APPEND tavorin_test_added "${tavorin_test_entry}")
        tavorin_add_entry("${tavorin_test_entry}" "${tavorin_test_entry}" 0)
      endif()
    endif()
  endforeach()
  return()
endif()

# One entry per suite that takes seconds (8 or more in the list); the quicker
# ones of a program are run together, in entries of about 16 seconds named
# "program/A.* +N" (its first suite and the number of the others; the
# command line lists them all): every entry's process pays the program's
# start and, with a database, the engine's start (about half a CPU second
# here: the engine probes some 450 library names for ICU, and every failed
# probe maps and unmaps the loader's cache). A suite not in the list counts
# 1 second.
set(tavorin_test_batch "")
set(tavorin_test_batch_cost 0)
macro(tavorin_flush_batch)
  if(NOT tavorin_test_batch STREQUAL "")
    string(REPLACE ":" ";" tavorin_test_batch_suites "${tavorin_test_batch}")
    list(LENGTH tavorin_test_batch_suites tavorin_test_batch_size)
    list(GET tavorin_test_batch_suites 0 tavorin_test_batch_name)
    if(tavorin_test_batch_size GREATER 1)
      math(EXPR tavorin_test_batch_size "${tavorin_test_batch_size} - 1")
      string(APPEND tavorin_test_batch_name " +${tavorin_test_batch_size}")
    endif()
    tavorin_add_entry("${tavorin_test_name}/${tavorin_test_batch_name}" "${tavorin_test_batch}"
                      ${tavorin_test_batch_cost})
  endif()
  set(tavorin_test_batch "")
  set(tavorin_test_batch_cost 0)
endmacro()
foreach(tavorin_test_line IN LISTS tavorin_test_cases)
  # Two programs may have suites of one name: entries carry the program's.
  if(NOT tavorin_test_line MATCHES "^([^ \t].*)\\.$")
    continue()
  endif()
  set(tavorin_test_filter "${CMAKE_MATCH_1}.*")
  tavorin_listed_cost("${tavorin_test_name}/${tavorin_test_filter}" 1 tavorin_test_cost)
  if(tavorin_test_cost GREATER_EQUAL 8)
    tavorin_add_entry("${tavorin_test_name}/${tavorin_test_filter}" "${tavorin_test_filter}" ${tavorin_test_cost})
    continue()
  endif()
  if(tavorin_test_batch STREQUAL "")
    set(tavorin_test_batch "${tavorin_test_filter}")
  else()
    string(APPEND tavorin_test_batch ":${tavorin_test_filter}")
  endif()
  math(EXPR tavorin_test_batch_cost "${tavorin_test_batch_cost} + ${tavorin_test_cost}")
  if(tavorin_test_batch_cost GREATER_EQUAL 16)
    tavorin_flush_batch()
  endif()
endforeach()
tavorin_flush_batch()
