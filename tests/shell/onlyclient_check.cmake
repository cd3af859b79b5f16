# Runs PROGRAM on an X server started by XVFB_RUN that ends when its last client leaves:
# the program must be able to start there, show its window and end cleanly, which it can
# only if the toolkit's connection is its only one. The wrapper's own status is not the
# program's once the server has ended, so the program's is written out after it.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY TAVREL_QUIT_AFTER_FIRST_PAINT=1
          ${XVFB_RUN} -a -s "-nolisten tcp -terminate" sh -c "\"$0\"; echo \"exit status $?\"" ${PROGRAM}
  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT out MATCHES "exit status 0\n")
  message(FATAL_ERROR "the program did not start and end cleanly: ${out}\n${err}")
endif()
