# Every text of the sources is in the English translation, translated, and nothing obsolete
# is kept: lupdate run on a copy of the .ts must find nothing new and leave nothing unfinished.
file(MAKE_DIRECTORY ${WORK})
set(ts ${WORK}/quillmere_en.ts)
file(COPY_FILE ${SOURCE_DIR}/translations/quillmere_en.ts ${ts})
execute_process(COMMAND ${LUPDATE} ${SOURCE_DIR}/src -ts ${ts} -no-obsolete
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${out}\n${err}")
endif()
file(READ ${ts} text)
string(REGEX MATCHALL "<message" messages "${text}")
string(REGEX MATCHALL "type=\"(unfinished|vanished|obsolete)\"" open "${text}")
list(LENGTH messages n)
list(LENGTH open m)
message(STATUS "quillmere_en.ts: ${n} messages, ${m} not translated or obsolete")
if(NOT m EQUAL 0 OR NOT out MATCHES "\\(0 new and")
  message(FATAL_ERROR "translations/quillmere_en.ts is not complete (run lupdate and translate):\n${out}")
endif()
