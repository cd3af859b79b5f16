# Builds the Debian package as `make package` does (into a folder of its own), then: lintian,
# pedantic and with its informational tags, reports nothing but what the package overrides;
# the package holds the data files, the manual pages and the copyright file; it depends on
# what a Debian desktop needs and recommends the Wayland plug-in; its programs are hardened.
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

execute_process(COMMAND ${LINTIAN} --pedantic -I --fail-on error,warning,info,pedantic ${debs}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EWIPX]: ")
  message(FATAL_ERROR "lintian on ${debs}:\n${out}${err}")
endif()

execute_process(COMMAND dpkg-deb -c ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE listing)
foreach(f usr/share/tavrel/FloatingIn.txt usr/share/tavrel/FloatingTri.txt
          usr/share/man/man1/tavrel.1.gz usr/share/man/man1/tavrel-render.1.gz
          usr/share/man/ja/man1/tavrel.1.gz usr/share/man/ja/man1/tavrel-render.1.gz
          usr/share/man/man1/tavrel-datagen.1.gz usr/share/man/ja/man1/tavrel-datagen.1.gz
          usr/share/doc/tavrel/copyright usr/share/doc/tavrel/changelog.gz
          usr/share/applications/tavrel.desktop usr/bin/tavrel usr/bin/tavrel-render usr/bin/tavrel-datagen
          usr/lib/${ARCH}/tavrel/libtavrel-output.so)
  if(NOT listing MATCHES " \\./${f}\n")
    message(FATAL_ERROR "the package does not hold /${f}:\n${listing}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -f ${debs} Maintainer OUTPUT_VARIABLE maintainer OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT maintainer MATCHES "^[^<>]+ <[^@<> ]+@[^@<> ]+\\.[a-z]+>$")
  message(FATAL_ERROR "the maintainer field gives no contact address: '${maintainer}'")
endif()
execute_process(COMMAND dpkg-deb -f ${debs} Depends Recommends OUTPUT_VARIABLE fields)
if(fields MATCHES "qt6-qpa-plugins" OR NOT fields MATCHES "Recommends: qt6-wayland\n")
  message(FATAL_ERROR "the package's relations are not those of a Debian desktop:\n${fields}")
endif()
# The accuracy figures' 128-bit references are MPFR's, found by dpkg-shlibdeps.
if(NOT fields MATCHES "libmpfr6")
  message(FATAL_ERROR "the package does not depend on MPFR, whose numbers the accuracy figures use:\n${fields}")
endif()

# Fortified calls, the relocation table read-only and bound at start-up, no compiler's
# identification, in the programs and the output module.
file(MAKE_DIRECTORY ${WORK}/root)
execute_process(COMMAND dpkg-deb -x ${debs} ${WORK}/root)
foreach(program usr/bin/tavrel usr/bin/tavrel-render usr/bin/tavrel-datagen usr/lib/${ARCH}/tavrel/libtavrel-output.so)
  set(exe ${WORK}/root/${program})
  execute_process(COMMAND readelf --wide --dynamic --dyn-syms --section-headers --program-headers ${exe} OUTPUT_VARIABLE elf)
  if(NOT elf MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW" AND NOT elf MATCHES "\\(FLAGS_1\\)[^\n]*NOW")
    message(FATAL_ERROR "${program} is not bound at start-up (no BIND_NOW)")
  endif()
  if(NOT elf MATCHES "GNU_RELRO")
    message(FATAL_ERROR "${program} has no read-only relocations")
  endif()
  # The output module calls no function that fortification guards.
  if(NOT program MATCHES "libtavrel-output" AND NOT elf MATCHES "__[a-z_]+_chk@")
    message(FATAL_ERROR "${program} calls no fortified function")
  endif()
  if(elf MATCHES "\\.comment")
    message(FATAL_ERROR "${program} keeps its .comment section")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
