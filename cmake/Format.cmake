# The C++ sources in the house style of .clang-format.
#
#   cmake -DSOURCE_DIR=<top of the tree> -P cmake/Format.cmake            checks: lists every
#                                                                         file that clang-format
#                                                                         would change, and fails
#   cmake -DSOURCE_DIR=<top of the tree> -DFIX=ON -P cmake/Format.cmake   formats them in place
#
# CLANG_FORMAT names the program; by default Debian 12's clang-format 14, since another
# version lays some lines out differently.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Format: set SOURCE_DIR to the top of the tree")
endif()
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT NAMES clang-format-14 clang-format REQUIRED)
endif()

set(folders app bench fft frame framework res tests tools view)
set(patterns "")
foreach(folder IN LISTS folders)
  list(APPEND patterns ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
endforeach()
# Every source of the folders: a new file is held to the style without being named here.
file(GLOB_RECURSE files LIST_DIRECTORIES false ${patterns})
list(SORT files)
list(LENGTH files count)

if(FIX)
  execute_process(COMMAND ${CLANG_FORMAT} -i --style=file ${files}
                  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CLANG_FORMAT} failed (${rc})")
  endif()
  message(STATUS "Formatted ${count} files")
  return()
endif()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run --style=file ${files}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc ERROR_VARIABLE report)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CLANG_FORMAT} failed (${rc}):\n${report}")
endif()
# One warning per place: "<file>:<line>:<column>: warning: code should be clang-formatted".
string(REGEX MATCHALL "[^\n]*: warning: code should be clang-formatted" places "${report}")
set(unformatted "")
foreach(place IN LISTS places)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: warning: .*" "" file "${place}")
  file(RELATIVE_PATH file ${SOURCE_DIR} ${file})
  list(APPEND unformatted ${file})
endforeach()
list(REMOVE_DUPLICATES unformatted)
if(unformatted)
  list(LENGTH places nplaces)
  list(LENGTH unformatted nfiles)
  list(JOIN unformatted "\n  " text)
  message(FATAL_ERROR "${nplaces} places in ${nfiles} of ${count} files are not formatted "
                      "(make format formats them):\n  ${text}")
endif()
message(STATUS "All ${count} sources are formatted")
