# Holds the framework's layers at link time, as cmake/CheckIncludeLayers.cmake holds them in
# the includes. They stand in this order, lowest first:
#
#   core < native < draw < window < docview
#
# and the object file of a source in framework/<folder>/ needs no symbol that only the
# objects of a folder above it define: a lower layer never calls up into a higher one, not
# even through a function declared below and defined above. What the toolkit and the
# standard library define is no concern of this check; a symbol that a lower layer also
# defines (an inline function, a template) is its own.
#
#   cmake -DNM=<nm> -DOBJECTS=<the framework's object files, a list> [-DCXXFILT=<c++filt>]
#         -P cmake/CheckSymbolLayers.cmake
#
# An object belongs to the layer of the folder it was compiled from (the last folder of its
# path: .../core/object.cpp.o); objects outside the layer folders (the toolkit's generated
# code) are not read. Lists every symbol that goes up (object, symbol, the layer that defines
# it) and fails when there is one.

cmake_minimum_required(VERSION 3.25)

if(NOT NM OR NOT OBJECTS)
  message(FATAL_ERROR "CheckSymbolLayers: set NM to nm and OBJECTS to the framework's object files")
endif()

set(layers core native draw window docview)

# The objects of each layer.
set(nobjects 0)
foreach(layer IN LISTS layers)
  set(objects_${layer} "")
endforeach()
foreach(object IN LISTS OBJECTS)
  if(NOT object MATCHES "/([^/]+)/[^/]+\\.o$")
    continue()
  endif()
  set(folder ${CMAKE_MATCH_1})
  if(folder IN_LIST layers)
    list(APPEND objects_${folder} "${object}")
    math(EXPR nobjects "${nobjects} + 1")
  endif()
endforeach()
if(nobjects EQUAL 0)
  message(FATAL_ERROR "CheckSymbolLayers: none of the objects is in a layer folder (${layers})")
endif()

# nm's portable lines of objects ("name type [value size]", or "file: name type ..." for more
# than one object), with the given options.
function(symbols_of out)
  execute_process(COMMAND ${NM} -P ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "CheckSymbolLayers: ${NM} failed:\n${err}")
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The lowest layer that defines each global symbol: def_<symbol>.
set(index 0)
foreach(layer IN LISTS layers)
  if(objects_${layer})
    symbols_of(lines -g --defined-only ${objects_${layer}})
    foreach(line IN LISTS lines)
      if(line MATCHES "^([^ :]+:)?[ ]*([^ ]+) [A-Za-z]")
        if(NOT DEFINED def_${CMAKE_MATCH_2})
          set(def_${CMAKE_MATCH_2} ${index})
        endif()
      endif()
    endforeach()
  endif()
  math(EXPR index "${index} + 1")
endforeach()

# Each object's undefined symbols against the layer that defines them.
set(problems "")
set(index 0)
foreach(layer IN LISTS layers)
  foreach(object IN LISTS objects_${layer})
    symbols_of(lines -u ${object})
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^([^ ]+) [Uw]")
        continue()
      endif()
      set(symbol ${CMAKE_MATCH_1})
      if(DEFINED def_${symbol} AND def_${symbol} GREATER index)
        list(GET layers ${def_${symbol}} theirs)
        set(shown ${symbol})
        if(CXXFILT)
          execute_process(COMMAND ${CXXFILT} ${symbol} OUTPUT_VARIABLE shown OUTPUT_STRIP_TRAILING_WHITESPACE)
        endif()
        get_filename_component(name ${object} NAME)
        list(APPEND problems "${layer}/${name} needs ${shown}, which only ${theirs}/ defines")
      endif()
    endforeach()
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

if(problems)
  list(LENGTH problems nproblems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${nproblems} symbol(s) go up a layer:\n  ${text}")
endif()
message(STATUS "The symbols of ${nobjects} framework objects keep to their layers")
