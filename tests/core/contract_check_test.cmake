# The contract check (CHECK) on made-up compilation databases: one clean build line passes,
# and each flag that changes the results of IEEE arithmetic fails it.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(sources view/tavrelview fft/fftreference fft/fftengine fft/fftsse2 fft/fftavx2 fft/fftavx512)
set(clean "-O2 -g -ffp-contract=off")
# Each row: the flags of one build line (| for spaces).
set(rejected
  "-ffast-math|-ffp-contract=off" "-Ofast|-ffp-contract=off" "-funsafe-math-optimizations|-ffp-contract=off"
  "-fassociative-math|-ffp-contract=off" "-fno-trapping-math|-freciprocal-math|-ffp-contract=off"
  "-fno-signed-zeros|-ffp-contract=off" "-ffinite-math-only|-ffp-contract=off" "-fcx-limited-range|-ffp-contract=off"
  "-fno-honor-nans|-ffp-contract=off" "-ffp-model=fast|-ffp-contract=off" "-mfpmath=387|-ffp-contract=off"
  "-fdenormal-fp-math=preserve-sign|-ffp-contract=off" "-mfma|-ffp-contract=off" "-march=native|-ffp-contract=off"
  "-ffp-contract=off|-ffp-contract=fast" "-O2")
function(write_db path flags)
  set(entries "")
  foreach(s IN LISTS sources)
    list(APPEND entries "{\"directory\": \"/b\", \"file\": \"/src/${s}.cpp\", \"command\": \"c++ ${flags} -c /src/${s}.cpp\"}")
  endforeach()
  list(JOIN entries ",\n" body)
  file(WRITE ${path} "[\n${body}\n]\n")
endfunction()
write_db(${WORK}/clean.json "${clean}")
execute_process(COMMAND ${CMAKE_COMMAND} -DDB=${WORK}/clean.json -P ${CHECK} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the contract check rejects a clean build line (${clean}):\n${err}")
endif()
set(i 0)
foreach(row IN LISTS rejected)
  string(REPLACE "|" " " flags "${row}")
  math(EXPR i "${i} + 1")
  write_db(${WORK}/bad${i}.json "-O2 ${flags}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DDB=${WORK}/bad${i}.json -P ${CHECK} RESULT_VARIABLE rc
                  OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the contract check lets through a build line with ${flags}")
  endif()
endforeach()
# A source that the build's targets compile with contraction off (SOURCES) is held to the
# same lines: one compiled without it, or one missing from the database, fails the check.
set(listed /src/fft/powerdb.cpp)
foreach(row "clean|-O2 -ffp-contract=off|0" "without|-O2|1" "missing||1")
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 name)
  list(GET parts 1 flags)
  list(GET parts 2 fails)
  write_db(${WORK}/listed-${name}.json "${clean}")
  if(NOT name STREQUAL "missing")
    file(READ ${WORK}/listed-${name}.json text)
    string(REPLACE "\n]" ",\n{\"directory\": \"/b\", \"file\": \"${listed}\", \"command\": \"c++ ${flags} -c ${listed}\"}\n]" text "${text}")
    file(WRITE ${WORK}/listed-${name}.json "${text}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DDB=${WORK}/listed-${name}.json -DSOURCES=${listed} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(fails AND rc EQUAL 0)
    message(FATAL_ERROR "the contract check lets through a listed source (${name})")
  elseif(NOT fails AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the contract check rejects a listed source built with contraction off:\n${err}")
  endif()
endforeach()
