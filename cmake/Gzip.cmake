# `cmake -DIN=… -DOUT=… -P Gzip.cmake`: IN compressed into OUT as Debian wants it (best
# compression, no name or time in the header).
execute_process(COMMAND gzip -9nc "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip ${IN} failed")
endif()
