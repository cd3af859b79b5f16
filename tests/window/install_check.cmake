# Installs the build into a temporary DESTDIR under the prefix /usr and checks, from the
# installed files alone, what a person who starts Tavrel from the desktop menu meets: the
# desktop entry is valid and starts the program in a folder that holds both data files, and
# the installed renderer started there reads them as it reads the ones in the source tree.
# The installed data generator writes the same data files. Also there: the manual pages in
# English and Japanese, the copyright file and the changelog.
set(dest ${WORK}/destdir)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${dest} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

set(entry ${dest}/usr/share/applications/tavrel.desktop)
file(STRINGS ${entry} path_lines REGEX "^Path=")
list(LENGTH path_lines n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the desktop entry has ${n} Path= lines, not one")
endif()
string(REGEX REPLACE "^Path=" "" folder "${path_lines}")
if(NOT folder STREQUAL "/usr/share/tavrel")
  message(FATAL_ERROR "the desktop entry starts Tavrel in '${folder}', not in its data folder")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${entry} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "the installed desktop entry: ${out}")
endif()
foreach(f FloatingIn.txt FloatingTri.txt)
  if(NOT EXISTS ${dest}${folder}/${f})
    message(FATAL_ERROR "the desktop entry's working folder ${folder} holds no ${f}")
  endif()
endforeach()

# The installed renderer in the installed data folder, against the built one in data/.
execute_process(COMMAND ${dest}/usr/bin/tavrel-render --load --fft --csv ${WORK}/installed.csv
  WORKING_DIRECTORY ${dest}${folder} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed renderer in ${folder} ended with '${rc}':\n${err}")
endif()
execute_process(COMMAND ${RENDER} --load --fft --csv ${WORK}/source.csv
  WORKING_DIRECTORY ${SOURCE}/data RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the renderer in data/ ended with '${rc}':\n${err}")
endif()
file(SHA256 ${WORK}/installed.csv installed)
file(SHA256 ${WORK}/source.csv source)
file(STRINGS ${WORK}/installed.csv rows)
list(LENGTH rows n)
if(NOT installed STREQUAL source OR NOT n EQUAL 1025)
  message(FATAL_ERROR "the installed data gives other buffers than data/ (${n} rows)")
endif()

# The installed data generator writes the installed data files, as the designer's command
# line promises a package user.
execute_process(COMMAND ${dest}/usr/bin/tavrel-datagen ${WORK}/generated RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed data generator ended with '${rc}':\n${err}")
endif()
foreach(f FloatingIn.txt FloatingTri.txt)
  file(SHA256 ${WORK}/generated/${f} generated)
  file(SHA256 ${dest}${folder}/${f} installed)
  if(NOT generated STREQUAL installed)
    message(FATAL_ERROR "the installed data generator writes another ${f} than the installed one")
  endif()
endforeach()

foreach(f share/man/man1/tavrel.1.gz share/man/man1/tavrel-render.1.gz share/man/ja/man1/tavrel.1.gz
          share/man/ja/man1/tavrel-render.1.gz share/man/man1/tavrel-datagen.1.gz
          share/man/ja/man1/tavrel-datagen.1.gz share/doc/tavrel/copyright share/doc/tavrel/changelog.gz)
  if(NOT EXISTS ${dest}/usr/${f})
    message(FATAL_ERROR "not installed: /usr/${f}")
  endif()
endforeach()
file(READ ${dest}/usr/share/doc/tavrel/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nLicense: MIT\n")
  message(FATAL_ERROR "the copyright file is not machine-readable or names no MIT licence:\n${copyright}")
endif()
# The English catalog beside the installed programs, read by the installed renderer in an
# English locale; the shell completion of the three programs.
if(NOT EXISTS ${dest}/usr/share/locale/en/LC_MESSAGES/tavrel.mo)
  message(FATAL_ERROR "the English catalog is not installed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LANG=en_US.UTF-8 ${dest}/usr/bin/tavrel-render --load --explain 1:1
  WORKING_DIRECTORY ${dest}${folder} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^The value at position 1 ")
  message(FATAL_ERROR "the installed renderer in English said:\n${out}${err}")
endif()
foreach(program tavrel tavrel-render tavrel-datagen)
  if(NOT EXISTS ${dest}/usr/share/bash-completion/completions/${program})
    message(FATAL_ERROR "no shell completion installed for ${program}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
