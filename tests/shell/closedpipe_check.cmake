# The window program's standard error is a pipe whose reader has gone away (a launcher or a
# script that stopped listening): what it writes there (here the toolkit's remark on a missing
# XDG_RUNTIME_DIR) fails without ending the program, which goes on to its normal end. The same
# with a standard error that is closed from the start.
set(script [=[
exec 3>&1
{ sleep 0.3; "$0" /register 2>&1 >/dev/null; echo "status $?" >&3; } | :
{ "$0" /register 2>&- >/dev/null; echo "closed $?" >&3; }
]=])
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen
          XDG_CONFIG_HOME=${WORK}/config sh -c "${script}" ${PROGRAM}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT out MATCHES "status 0\n" OR NOT out MATCHES "closed 0\n")
  message(FATAL_ERROR "expected the program to end normally (status 0) both times, got:\n${out}${err}")
endif()
