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

# "entry seconds" lines of the slow entries, their COST (# starts a comment).
set(tavorin_test_cost_lines "")
if(EXISTS "${tavorin_test_costs}")
  file(STRINGS "${tavorin_test_costs}" tavorin_test_cost_lines REGEX "^[^#].* [0-9]+$")
endif()
function(tavorin_add_entry entry filter)
  add_test("${entry}" "${tavorin_test_program}" "--gtest_filter=${filter}")
  set_tests_properties("${entry}" PROPERTIES
    ENVIRONMENT QT_QPA_PLATFORM=offscreen
    WORKING_DIRECTORY "${tavorin_test_folder}")
  foreach(line IN LISTS tavorin_test_cost_lines)
    string(FIND "${line}" "${entry} " at)
    if(at EQUAL 0)
      string(REGEX REPLACE ".* " "" cost "${line}")
      set_tests_properties("${entry}" PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

if("$ENV{TAVORIN_TEST_BY_SUITE}" STREQUAL "1" AND tavorin_test_one_entry)
  tavorin_add_entry("${tavorin_test_name}/*" "*")
  return()
endif()

file(READ "${tavorin_test_list}" tavorin_test_cases)
# "Suite." lines, each followed by its "  Case" lines; a parameterised one
# carries "  # GetParam() = ..." (any characters), dropped before the split.
string(REGEX REPLACE "[ \t]+#[^\n]*" "" tavorin_test_cases "${tavorin_test_cases}")
string(REPLACE ";" "" tavorin_test_cases "${tavorin_test_cases}")
string(REPLACE "\n" ";" tavorin_test_cases "${tavorin_test_cases}")

set(tavorin_test_suite "")
set(tavorin_test_added "")
foreach(tavorin_test_line IN LISTS tavorin_test_cases)
  if(tavorin_test_line MATCHES "^([^ \t].*)\\.$")
    set(tavorin_test_suite "${CMAKE_MATCH_1}")
  elseif(tavorin_test_line MATCHES "^[ \t]+([^ \t]+)$" AND NOT tavorin_test_suite STREQUAL "")
    if("$ENV{TAVORIN_TEST_BY_SUITE}" STREQUAL "1")
      # Two programs may have suites of one name.
      set(tavorin_test_entry "${tavorin_test_name}/${tavorin_test_suite}.*")
      set(tavorin_test_filter "${tavorin_test_suite}.*")
    else()
      set(tavorin_test_entry "${tavorin_test_suite}.${CMAKE_MATCH_1}")
      set(tavorin_test_filter "${tavorin_test_entry}")
    endif()
    if(NOT tavorin_test_entry IN_LIST tavorin_test_added)
      list(APPEND tavorin_test_added "${tavorin_test_entry}")
      tavorin_add_entry("${tavorin_test_entry}" "${tavorin_test_filter}")
    endif()
  endif()
endforeach()
