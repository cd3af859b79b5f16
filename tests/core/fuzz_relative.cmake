# A short fuzzing run started by hand: a fresh corpus folder and a copy of the seeds, both named
# relative to the current folder. The run must end normally and keep what it found in the
# corpus folder it was given.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
file(COPY ${SEEDS}/ DESTINATION ${WORK}/seeds)
execute_process(COMMAND ${FUZZER} -seed=1 -runs=300 -max_total_time=20 corpus seeds
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB found ${WORK}/corpus/*)
if(NOT rc EQUAL 0 OR NOT found)
  message(FATAL_ERROR "${FUZZER} corpus seeds (relative folders): exit ${rc}, ${WORK}/corpus holds '${found}':\n${err}")
endif()
