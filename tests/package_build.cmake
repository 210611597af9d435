# build_deb(<folder> <var>): the .deb of the build folder BINARY_DIR, made by cpack in <folder>;
# <var> gets its path. Stops the test when cpack fails or makes anything but one package.
function(build_deb folder var)
  # A package of an earlier version left in the folder is not this build's.
  file(GLOB old ${folder}/*.deb)
  if(old)
    file(REMOVE ${old})
  endif()
  execute_process(COMMAND cpack -G DEB -B ${folder} WORKING_DIRECTORY ${BINARY_DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
  endif()
  file(GLOB debs ${folder}/*.deb)
  list(LENGTH debs n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one .deb, found: ${debs}")
  endif()
  set(${var} ${debs} PARENT_SCOPE)
endfunction()
