# The renderer started in an odd floating-point environment (a library loaded before it,
# PRELOAD, sets rounding toward zero, flush-to-zero and denormals-are-zero) reads, computes,
# draws and writes exactly what it does when started normally: the buffers, the stages, the
# accuracy figures and the drawing calls.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/run)
file(COPY ${DATA}/FloatingIn.txt ${DATA}/FloatingTri.txt DESTINATION ${WORK}/run)
foreach(run plain odd)
  if(run STREQUAL "odd")
    set(env LD_PRELOAD=${PRELOAD})
  else()
    set(env TAVREL_UNUSED=1)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${RENDER} --load --fft --accuracy
                          --csv ${WORK}/${run}.csv --stages-csv ${WORK}/${run}-stages.csv --calls ${WORK}/${run}.txt
                  WORKING_DIRECTORY ${WORK}/run RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/${run}-accuracy.txt
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tavrel-render (${run}) ended with ${rc}:\n${err}")
  endif()
endforeach()
foreach(f .csv -stages.csv .txt -accuracy.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/plain${f} ${WORK}/odd${f} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "started with rounding toward zero and flush-to-zero, tavrel-render writes odd${f} "
                        "differently; see ${WORK}")
  endif()
endforeach()
