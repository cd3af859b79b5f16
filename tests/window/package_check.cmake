# Builds the Debian package as `make package` does (into a folder of its own), then: lintian
# reports no error and no warning, and the package holds the data files, the manual pages
# and the copyright file.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is missing: run scripts/install-deps")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}
  WORKING_DIRECTORY ${BUILD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs ${WORK}/tavrel_*.deb)
list(LENGTH debs n)
if(NOT rc EQUAL 0 OR NOT n EQUAL 1)
  message(FATAL_ERROR "cpack made ${n} packages:\n${out}")
endif()

execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${debs}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian on ${debs}:\n${out}${err}")
endif()

execute_process(COMMAND dpkg-deb -c ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE listing)
foreach(f usr/share/tavrel/FloatingIn.txt usr/share/tavrel/FloatingTri.txt
          usr/share/man/man1/tavrel.1.gz usr/share/man/man1/tavrel-render.1.gz
          usr/share/man/ja/man1/tavrel.1.gz usr/share/man/ja/man1/tavrel-render.1.gz
          usr/share/doc/tavrel/copyright usr/share/doc/tavrel/changelog.gz
          usr/share/applications/tavrel.desktop usr/bin/tavrel usr/bin/tavrel-render)
  if(NOT listing MATCHES " \\./${f}\n")
    message(FATAL_ERROR "the package does not hold /${f}:\n${listing}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -f ${debs} Maintainer OUTPUT_VARIABLE maintainer OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT maintainer MATCHES "^[^<>]+ <[^@<> ]+@[^@<> ]+\\.[a-z]+>$")
  message(FATAL_ERROR "the maintainer field gives no contact address: '${maintainer}'")
endif()
file(REMOVE_RECURSE ${WORK})
