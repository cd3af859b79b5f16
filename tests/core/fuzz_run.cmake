# One bounded, repeatable fuzzing run of the data file reader: the checked-in seeds are read
# from the source tree, and what the run discovers goes to a fresh folder in the build tree.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FUZZER} -seed=1 -runs=20000 -max_total_time=20 -artifact_prefix=${WORK}/
                        ${WORK} ${SEEDS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzz_reader found a fault (exit ${rc}); the input is in ${WORK}")
endif()
