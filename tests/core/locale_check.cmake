# Data files read the same, and numbers are written the same, whatever the user's regional
# settings: the full stop stays the decimal point. Runs the headless renderer once in the C
# locale and once in a German one (whose decimal sign is the comma), built here with
# localedef, and compares what both write.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/locale ${WORK}/run)
execute_process(COMMAND localedef -i de_DE -f UTF-8 ${WORK}/locale/de_DE.UTF-8
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT EXISTS ${WORK}/locale/de_DE.UTF-8/LC_NUMERIC)
  message(FATAL_ERROR "localedef could not build a German locale (${rc}): ${err}")
endif()
file(COPY ${DATA}/FloatingIn.txt ${DATA}/FloatingTri.txt DESTINATION ${WORK}/run)

foreach(run c de)
  if(run STREQUAL "de")
    set(env LOCPATH=${WORK}/locale LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8)
  else()
    set(env LANG=C LC_ALL=C)
  endif()
  foreach(screen input spectrum)
    set(commands --load)
    if(screen STREQUAL "spectrum")
      list(APPEND commands --fft)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${RENDER} ${commands}
                            --csv ${WORK}/${run}-${screen}.csv --calls ${WORK}/${run}-${screen}.txt
                    WORKING_DIRECTORY ${WORK}/run RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "tavrel-render ${commands} in locale ${run} ended with ${rc}:\n${err}")
    endif()
  endforeach()
endforeach()

foreach(f input.csv input.txt spectrum.csv spectrum.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/c-${f} ${WORK}/de-${f} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "in a German locale tavrel-render writes ${f} differently; see ${WORK}")
  endif()
endforeach()
