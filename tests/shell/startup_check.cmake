# Starts PROGRAM where its window system cannot start, and checks that it ends with status 1
# and says so in its own words (what failed, and that the renderer needs no display), with
# none of the toolkit's abort text. ENV, ARGS and WRAPPER are lists joined with "|": the
# environment settings, the program's arguments, and a command that runs it (such as
# xvfb-run with its options). The words are those of the English catalog; the same cases in
# Japanese are the catalog check's and the command line's language test's.
foreach(v ENV ARGS WRAPPER)
  string(REPLACE "|" ";" ${v} "${${v}}")
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY --unset=LANGUAGE --unset=LC_ALL
          --unset=LC_MESSAGES LANG=en_US.UTF-8 ${ENV} ${WRAPPER} ${PROGRAM} ${ARGS}
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc STREQUAL "1")
  message(FATAL_ERROR "expected exit status 1, got '${rc}':\n${err}")
endif()
if(NOT err MATCHES "^Tavrel: [^\n]*${SAYS}[^\n]*, so the window cannot be shown\\.\nIts screens can be drawn to files without a display by tavrel-render")
  message(FATAL_ERROR "the message does not say what failed or what to use instead:\n${err}")
endif()
if(err MATCHES "platform plugin|qt\\.qpa")
  message(FATAL_ERROR "the toolkit's own text is shown:\n${err}")
endif()
