execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY ${DISPLAY_SETTING} ${PROGRAM}
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc STREQUAL "1")
  message(FATAL_ERROR "expected exit status 1, got '${rc}':\n${err}")
endif()
if(NOT err MATCHES "the window cannot be shown" OR NOT err MATCHES "tavrel-render")
  message(FATAL_ERROR "the message does not say why or what to use instead:\n${err}")
endif()
