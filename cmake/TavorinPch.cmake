# Builds one precompiled header (cmake/Tavorin.cmake, _tavorin_pch_kind):
#   cmake -DCOMPILER=... -DARGS=file -DHEADER=file -DOUTPUT=file -DDEPFILE=file
#         -DDEPTARGET=name -P TavorinPch.cmake
# The header is read from standard input and the image written to standard
# output, in the root folder: clang records the folders of its input and
# output in the image, which then differed from clone to clone.
file(STRINGS ${ARGS} args)
execute_process(
  COMMAND ${COMPILER} ${args} -MD -MF ${DEPFILE} -MT ${DEPTARGET} - -o -
  INPUT_FILE ${HEADER}
  OUTPUT_FILE ${OUTPUT}.part
  WORKING_DIRECTORY /
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "Precompiling ${HEADER} failed")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
