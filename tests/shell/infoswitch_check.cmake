# --help and --version answer on standard output with status 0, with or without a display,
# and open no window; both also win over a file name given with them.
foreach(case "--help;^Shows how a 1024-point radix-2 FFT is computed and plots every stage\\.\nIt reads FloatingIn\\.txt and FloatingTri\\.txt from the folder it is started in\\.\n\nUsage: tavrel \\[FILE\\]" "--version;^Tavrel 1\\.0\\.0\\.1\n$" "nofile.txt;--help;Usage: tavrel")
  list(GET case -1 expected)
  list(REMOVE_AT case -1)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY DISPLAY= ${PROGRAM} ${case}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc STREQUAL "0" OR NOT err STREQUAL "")
    message(FATAL_ERROR "${case}: expected exit status 0 and nothing on standard error, got '${rc}':\n${err}")
  endif()
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "${case}: standard output does not match '${expected}':\n${out}")
  endif()
endforeach()
