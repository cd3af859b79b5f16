# One bounded, repeatable fuzzing run (of the data file reader, the whole path, or the
# transform's paths against its textbook loops): the checked-in seeds (SEEDS, if any) are read
# from the source tree, and what the run discovers goes to a fresh folder in the build tree.
# RUNS bounds the number of inputs (20000 unless given); FLAGS adds the target's own options.
if(NOT RUNS)
  set(RUNS 20000)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -max_total_time=20 ${FLAGS} -artifact_prefix=${WORK}/
                        ${WORK} ${SEEDS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${rc}); the input is in ${WORK}")
endif()
