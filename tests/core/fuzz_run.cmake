# One bounded, repeatable fuzzing run of a fuzz target: the checked-in seeds (SEEDS, if any)
# are read from the source tree, and what the run discovers goes to a fresh folder in the
# build tree. FLAGS adds the target's own options.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FUZZER} -seed=1 -runs=20000 -max_total_time=20 ${FLAGS} -artifact_prefix=${WORK}/
                        ${WORK} ${SEEDS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  get_filename_component(target ${FUZZER} NAME)
  message(FATAL_ERROR "${target} found a fault (exit ${rc}); the input is in ${WORK}")
endif()
