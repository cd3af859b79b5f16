# The programs start without Qt's printing and SVG libraries: neither is among the libraries
# that the loader brings in for them (readelf's NEEDED entries, and ldd's whole list), while
# the output module that the framework loads for a print or an SVG picture needs both.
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
