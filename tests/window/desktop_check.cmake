# The desktop entry and the AppStream metadata pass their validators.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "desktop-file-validate or appstreamcli is missing: run scripts/install-deps")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${RES}/tavrel.desktop
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "res/tavrel.desktop: ${out}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --strict ${RES}/io.tavrel.Tavrel.metainfo.xml
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "res/io.tavrel.Tavrel.metainfo.xml: ${out}")
endif()
