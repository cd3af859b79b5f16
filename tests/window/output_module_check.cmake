# The programs start without Qt's printing and SVG libraries: neither is among the libraries
# that the loader brings in for them (readelf's NEEDED entries, and ldd's whole list), nor
# loaded by Tavrel up to its first paint, while the output module that the framework loads for
# a print or an SVG picture needs both.
#
#   cmake -DPROGRAMS="<tavrel>;<tavrel-render>" -DMODULE=<libtavrel-output.so> -DRENDER=<tavrel-render>
#         -DDATA=<data folder> -DNM=<nm> -P output_module_check.cmake
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND readelf --wide --dynamic ${program} OUTPUT_VARIABLE elf RESULT_VARIABLE rc)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE loaded RESULT_VARIABLE rc2)
  if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT elf MATCHES "libQt6Widgets")
    message(FATAL_ERROR "cannot read the libraries of ${program}:\n${elf}${loaded}")
  endif()
  foreach(lib libQt6PrintSupport libQt6Svg)
    if(elf MATCHES "${lib}" OR loaded MATCHES "${lib}")
      message(FATAL_ERROR "${program} loads ${lib} at its start:\n${loaded}")
    endif()
  endforeach()
endforeach()
execute_process(COMMAND readelf --wide --dynamic ${MODULE} OUTPUT_VARIABLE elf)
foreach(lib libQt6PrintSupport libQt6Svg)
  if(NOT elf MATCHES "${lib}")
    message(FATAL_ERROR "the output module ${MODULE} does not need ${lib}:\n${elf}")
  endif()
endforeach()

# The framework's functions that the module calls are the programs' to give: each of them is
# among the symbols that both programs export (else the module cannot be loaded by a hardened
# program, bound at load, or fails at the call in one bound lazily).
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE} OUTPUT_VARIABLE undefined RESULT_VARIABLE rc)
string(REGEX MATCHALL "_ZN?K?[0-9]+(Afx|afx|C[A-Z])[^ \n]*" wanted "${undefined}")
list(REMOVE_DUPLICATES wanted)
list(LENGTH wanted nwanted)
if(NOT rc EQUAL 0 OR nwanted LESS 5)
  message(FATAL_ERROR "cannot read which of the framework's functions ${MODULE} calls:\n${undefined}")
endif()
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${NM} -D --defined-only ${program} OUTPUT_VARIABLE defined)
  foreach(symbol IN LISTS wanted)
    string(FIND "${defined}" " ${symbol}\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "${program} does not export ${symbol}, which the output module calls "
                          "(framework/native/outputmodule.exports)")
    endif()
  endforeach()
endforeach()

# Nor are they loaded while Tavrel starts and paints its first picture: no printing or SVG
# library, and no image format plug-in (the first use of the toolkit's image readers loads them
# all, the SVG one with its library), as the loader reports what it loads.
string(RANDOM LENGTH 8 tag)
set(START /tmp/tavrel-start-check-${tag})
file(REMOVE_RECURSE ${START})
file(MAKE_DIRECTORY ${START}/config)
list(GET PROGRAMS 0 tavrel)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen TAVREL_QUIT_AFTER_FIRST_PAINT=1
                        XDG_CONFIG_HOME=${START}/config LD_DEBUG=files LD_DEBUG_OUTPUT=${START}/loaded ${tavrel}
                WORKING_DIRECTORY ${DATA} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
file(GLOB logs ${START}/loaded*)
set(loaded "")
foreach(log IN LISTS logs)
  file(READ ${log} text)
  string(APPEND loaded "${text}")
endforeach()
file(REMOVE_RECURSE ${START})
if(NOT rc EQUAL 0 OR NOT loaded MATCHES "libQt6Widgets")
  message(FATAL_ERROR "Tavrel did not start and end after its first paint (${rc}):\n${out}${err}")
endif()
foreach(lib libQt6PrintSupport libQt6Svg "/imageformats/")
  if(loaded MATCHES "file=[^ ]*${lib}")
    string(REGEX MATCHALL "file=[^ ]*(libQt6PrintSupport|libQt6Svg|/imageformats/)[^ ]*" which "${loaded}")
    message(FATAL_ERROR "Tavrel loads ${lib} before its first paint: ${which}")
  endif()
endforeach()

# A renderer without its module (copied out of the build, where no module is beside it) still
# writes a PNG picture, and asked for an SVG one says which module it could not load and why,
# and fails.
string(RANDOM LENGTH 8 tag)
set(WORK /tmp/tavrel-module-check-${tag})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
file(COPY ${RENDER} DESTINATION ${WORK}/bin)
get_filename_component(name ${RENDER} NAME)
execute_process(COMMAND ${WORK}/bin/${name} -C ${DATA} -o ${WORK}/x.png RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/x.png)
  message(FATAL_ERROR "without its module the renderer wrote no PNG picture (${rc}):\n${err}")
endif()
execute_process(COMMAND ${WORK}/bin/${name} -C ${DATA} -o ${WORK}/x.svg RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR EXISTS ${WORK}/x.svg OR NOT err MATCHES "libtavrel-output\\.so を読み込めませんでした"
   OR NOT err MATCHES "No such file")
  message(FATAL_ERROR "without its module the renderer did not say why it wrote no SVG picture (${rc}):\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
