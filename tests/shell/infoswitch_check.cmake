# --help and --version answer on standard output with status 0, with or without a display,
# and open no window; both also win over a file name given with them. The help in English
# first, then in the program's own Japanese.
set(english --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES LANG=en_US.UTF-8)
foreach(case "--help;^Shows how a 1024-point radix-2 FFT is computed and plots every stage\\.\nIt reads FloatingIn\\.txt and FloatingTri\\.txt from the folder it is started in\\.\n\nUsage: tavrel \\[FILE\\]" "--version;^tavrel \\(Tavrel\\) 1\\.0\\.0\\.1\nLicensed under the MIT License\\.\n$" "nofile.txt;--help;Usage: tavrel")
  list(GET case -1 expected)
  list(REMOVE_AT case -1)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY DISPLAY= ${english} ${PROGRAM}
            ${case}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc STREQUAL "0" OR NOT err STREQUAL "")
    message(FATAL_ERROR "${case}: expected exit status 0 and nothing on standard error, got '${rc}':\n${err}")
  endif()
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "${case}: standard output does not match '${expected}':\n${out}")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES LANG=C
          DISPLAY= ${PROGRAM} --help
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc STREQUAL "0" OR NOT out MATCHES "^1024 点の基数 2 の FFT がどう計算されるかを示し[^\n]*\n[^\n]*\n\n使い方: tavrel \\[ファイル\\]")
  message(FATAL_ERROR "--help in the C locale: expected the Japanese help with status 0, got '${rc}':\n${out}${err}")
endif()

# Into a standard output that takes nothing (a full disk, a closed output) the answer is lost:
# the status says so, and standard error why.
foreach(word --help --version)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM DISPLAY= ${english} ${PROGRAM} ${word}
    RESULT_VARIABLE rc OUTPUT_FILE /dev/full ERROR_VARIABLE err TIMEOUT 30)
  if(rc STREQUAL "0" OR NOT err MATCHES "cannot write to standard output")
    message(FATAL_ERROR "${word} into a full output: expected a failure status and the reason, got '${rc}':\n${err}")
  endif()
  execute_process(
    COMMAND sh -c "exec >&- && exec \"$0\" \"$1\"" ${PROGRAM} ${word}
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
  if(rc STREQUAL "0")
    message(FATAL_ERROR "${word} into a closed output: expected a failure status, got '${rc}':\n${err}")
  endif()
endforeach()
