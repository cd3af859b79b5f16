# The X server goes away while the program runs (a logout, a remote session that drops): the
# program ends, and the document it opened is still in the profile's recent files.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config)
file(WRITE ${WORK}/opened.txt "")
set(script [=[
work=$1
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "no Xvfb"; kill $xvfb 2>/dev/null; exit 0; }
DISPLAY=:$(cat "$work/display") XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$0" "$work/opened.txt" 2>"$work/tavrel.log" &
tavrel=$!
# Once the window is up (the program has gone quiet), the server goes.
sleep 3
kill -KILL $xvfb
for i in $(seq 200); do kill -0 $tavrel 2>/dev/null || break; sleep 0.1; done
if kill -0 $tavrel 2>/dev/null; then echo "still running"; kill -KILL $tavrel; exit 0; fi
wait $tavrel
echo "status $?"
]=])
execute_process(COMMAND sh -c "${script}" ${PROGRAM} ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(out MATCHES "no Xvfb")
  message(STATUS "Xvfb cannot start here; nothing to check")
  return()
endif()
file(GLOB_RECURSE profiles ${WORK}/config/*.conf)
set(profile "")
if(profiles)
  list(GET profiles 0 first)
  file(READ ${first} profile)
endif()
file(READ ${WORK}/tavrel.log log)
if(NOT out MATCHES "status [1-9]" OR NOT profile MATCHES "File1=${WORK}/opened.txt")
  message(FATAL_ERROR "expected the program to end and keep its recent file: ${out}\nprofile:\n${profile}\nits standard error:\n${log}")
endif()
