# Runs the generator into OUTPUT and compares every file with EXPECTED.
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make-themes failed: ${result}")
endif()
foreach(name grey grey_light ocean raspberry plum autumn)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}/${name}.thm ${EXPECTED}/${name}.thm
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "resources/themes/${name}.thm differs from what make-themes writes; "
                        "run make-themes resources/themes")
  endif()
endforeach()
