# The systemd user units as the package installs them: `systemd-analyze verify` finds nothing
# to say, and the service's exposure (`systemd-analyze security --offline=yes`) stays low.
# The program is where the package puts it, in the unpacked package here: only ExecStart's
# path is pointed there, nothing else of the units is touched.
include(${CMAKE_CURRENT_LIST_DIR}/package_build.cmake)
set(work ${BINARY_DIR}/package-units)
file(REMOVE_RECURSE ${work})
build_deb(${work}/deb debs)
execute_process(COMMAND dpkg-deb -x ${debs} ${work}/root RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
set(units ${work}/root/usr/lib/systemd/user)
if(NOT EXISTS ${units}/quillmere-watch.service OR NOT EXISTS ${units}/quillmere-watch.timer)
  message(FATAL_ERROR "the package installs no units in /usr/lib/systemd/user")
endif()
file(MAKE_DIRECTORY ${work}/units ${work}/runtime)
file(CHMOD ${work}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(READ ${units}/quillmere-watch.service service)
string(REPLACE "ExecStart=/usr/bin/quillmere " "ExecStart=${work}/root/usr/bin/quillmere " service "${service}")
file(WRITE ${work}/units/quillmere-watch.service "${service}")
file(COPY ${units}/quillmere-watch.timer DESTINATION ${work}/units)

execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${work}/runtime
                        systemd-analyze --man=no --user verify ${work}/units/quillmere-watch.service ${work}/units/quillmere-watch.timer
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify (${rc}):\n${out}\n${err}")
endif()

execute_process(COMMAND systemd-analyze security --offline=yes ${work}/units/quillmere-watch.service
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "Overall exposure level for quillmere-watch.service: ([0-9.]+)" level "${out}")
if(NOT level OR CMAKE_MATCH_1 GREATER 2.0)
  message(FATAL_ERROR "systemd-analyze security:\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${work})
