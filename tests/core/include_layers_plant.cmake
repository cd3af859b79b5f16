# The include check catches what it is there for: in a tree of its own it is given a plotter
# file that includes the view and an inspection file that includes the framework, and must
# fail naming both.
#   cmake -DSOURCE_DIR=<top of the tree> -DWORK=<empty folder> -P include_layers_plant.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/plot/planted.h "#pragma once\n#include \"view/tavrelview.h\"\n")
file(WRITE ${WORK}/inspect/planted.cpp "#include <vector>\n#include \"framework/draw/dc.h\"\n")
file(WRITE ${WORK}/inspect/fine.h "#pragma once\n#include \"fft/accuracy.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${SOURCE_DIR}/cmake/CheckIncludeLayers.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the include check passed a tree with planted includes:\n${out}${err}")
endif()
foreach(expected "plot/planted.h:2: includes view/tavrelview.h" "inspect/planted.cpp:2: includes framework/draw/dc.h")
  string(FIND "${err}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the include check did not name '${expected}':\n${err}")
  endif()
endforeach()
if(err MATCHES "fine.h")
  message(FATAL_ERROR "the include check blamed an include that keeps to its layer:\n${err}")
endif()
