# Builds the .deb from a build folder and checks what dpkg-deb says it holds.
include(${CMAKE_CURRENT_LIST_DIR}/package_build.cmake)
build_deb(${BINARY_DIR}/package-test debs)
execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE contents RESULT_VARIABLE rc)
execute_process(COMMAND dpkg-deb --field ${debs} Depends OUTPUT_VARIABLE depends)
foreach(f usr/bin/quillmere usr/share/quillmere/lexa.dll usr/share/quillmere/tld-servers.json usr/share/quillmere/whois-servers.json
          usr/share/quillmere/reserved-names.json
          usr/lib/systemd/user/quillmere-watch.service usr/lib/systemd/user/quillmere-watch.timer
          usr/share/dbus-1/services/io.github.quillmere.Quillmere.service
          usr/share/applications/io.github.quillmere.Quillmere.desktop usr/share/icons/hicolor/scalable/apps/quillmere.svg
          usr/share/icons/hicolor/256x256/apps/quillmere.png usr/share/metainfo/io.github.quillmere.Quillmere.metainfo.xml
          usr/share/doc/quillmere/copyright usr/share/doc/quillmere/changelog.gz usr/share/man/man1/quillmere.1.gz usr/share/man/zh_CN/man1/quillmere.1.gz
          usr/share/lintian/overrides/quillmere)
  string(FIND "${contents}" "./${f}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${f} is missing from the package:\n${contents}")
  endif()
endforeach()
foreach(d libsqlcipher0 libqt6widgets6 libxlsxwriter qt6-translations-l10n)
  string(FIND "${depends}" "${d}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Depends lacks ${d}: ${depends}")
  endif()
endforeach()
file(REMOVE_RECURSE ${BINARY_DIR}/package-test)
