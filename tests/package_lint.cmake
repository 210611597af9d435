# Builds the .deb and checks it as Debian would: lintian reports no error and no warning
# beyond the overrides the package ships (at most two, each with its reason), the manual page
# renders without warnings, and the AppStream metadata validates.
include(${CMAKE_CURRENT_LIST_DIR}/package_build.cmake)
build_deb(${BINARY_DIR}/package-lint debs)
execute_process(COMMAND lintian --tag-display-limit 0 --fail-on none ${debs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian did not run (${rc}):\n${out}\n${err}")
endif()
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" bad "${out}")
if(bad)
  message(FATAL_ERROR "lintian:\n${out}")
endif()

file(STRINGS ${SOURCE_DIR}/packaging/lintian-overrides overrides REGEX "^[^#]")
list(LENGTH overrides n)
if(n GREATER 2)
  message(FATAL_ERROR "more than two lintian overrides: ${overrides}")
endif()

# In a locale this machine has: the tests' own (Chinese messages) may not be installed.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 man --warnings -l ${BINARY_DIR}/doc/quillmere.1.gz
                RESULT_VARIABLE rc OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "quillmere check")
  message(FATAL_ERROR "man -l: ${rc}\n${warnings}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 man --warnings -l ${BINARY_DIR}/doc/zh_CN/quillmere.1.gz
                RESULT_VARIABLE rc OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "quillmere check")
  message(FATAL_ERROR "man -l (zh_CN): ${rc}\n${warnings}")
endif()

execute_process(COMMAND appstreamcli validate --no-net ${SOURCE_DIR}/resources/io.github.quillmere.Quillmere.metainfo.xml
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate:\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${BINARY_DIR}/package-lint)
