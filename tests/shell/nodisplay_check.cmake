# Starts PROGRAM with DISPLAY_SETTING where no X display can be had, and checks that it ends
# with status 1 and says why and what to use instead, in the program's own Japanese (the C
# locale) and in English.
foreach(lang C en_US.UTF-8)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY --unset=LANGUAGE --unset=LC_ALL
            --unset=LC_MESSAGES LANG=${lang} ${DISPLAY_SETTING} ${PROGRAM}
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc STREQUAL "1")
    message(FATAL_ERROR "${lang}: expected exit status 1, got '${rc}':\n${err}")
  endif()
  if(lang STREQUAL "C")
    set(why "ため、ウィンドウを表示できません。\n画面は、ディスプレイがなくても tavrel-render でファイルに描けます")
  else()
    set(why ", so the window cannot be shown\\.\nIts screens can be drawn to files without a display by tavrel-render")
  endif()
  if(NOT err MATCHES "^Tavrel: [^\n]*${why}")
    message(FATAL_ERROR "${lang}: the message does not say why or what to use instead:\n${err}")
  endif()
endforeach()
