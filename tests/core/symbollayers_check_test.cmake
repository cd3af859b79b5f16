# The symbol check (CHECK) on object files made here, in folders named as the framework's
# layers: calls that go down or stay in a layer pass, and one planted call up from a lower
# layer to a function that only a higher layer defines fails it, named with its object.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Compiles source text into WORK/<case>/<layer>/<name>.cpp.o, as the build names objects.
function(compile case layer name text)
  set(dir ${WORK}/${case}/${layer})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/${name}.cpp "${text}")
  execute_process(COMMAND ${CXX} -std=c++20 -c ${dir}/${name}.cpp -o ${dir}/${name}.cpp.o
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot compile the fixture ${layer}/${name}.cpp:\n${err}")
  endif()
endfunction()

# Runs the check on the objects of a case; sets rc and err in the caller.
function(check case)
  file(GLOB_RECURSE objects ${WORK}/${case}/*.o)
  execute_process(COMMAND ${CMAKE_COMMAND} -DNM=${NM} "-DOBJECTS=${objects}" -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE text)
  set(rc ${result} PARENT_SCOPE)
  set(err "${out}${text}" PARENT_SCOPE)
endfunction()

# The layers as they should be: the window layer calls down into core and draw, both use a
# shared inline function (defined in each object that uses it), and the toolkit's and the
# standard library's symbols stay undefined.
set(shared "inline int Shared(int x) { return x * 3; }\n")
set(clean_core "${shared}#include <string>\nint Low(int x) { return Shared(x) + static_cast<int>(std::to_string(x).size()); }\n")
set(clean_draw "int Low(int);\nint Middle(int x) { return Low(x) + 1; }\n")
set(clean_window "${shared}int Low(int);\nint Middle(int);\nint High(int x) { return Middle(x) + Low(x) + Shared(x); }\n")
compile(clean core low "${clean_core}")
compile(clean draw middle "${clean_draw}")
compile(clean window high "${clean_window}")
check(clean)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the symbol check rejects layers that only call down:\n${err}")
endif()

# Each row: the layer of the planted call, the layer that defines what it calls, and the
# call, through a free function or a member declared below and defined above (@ for ;).
set(planted
  "core|window|int High(int)@|High(x)"
  "draw|docview|struct Frame { int Note(int) const@ }@|Frame{}.Note(x)"
  "native|draw|int Middle(int)@|Middle(x)")
set(i 0)
foreach(row IN LISTS planted)
  math(EXPR i "${i} + 1")
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 low)
  list(GET parts 1 high)
  list(GET parts 2 declaration)
  string(REPLACE "@" ";" declaration "${declaration}")
  list(GET parts 3 call)
  compile(up${i} ${low} caller "${declaration}\nint CallsUp(int x) { return ${call}; }\n")
  if(declaration MATCHES "struct Frame")
    compile(up${i} ${high} callee "${declaration}\nint Frame::Note(int x) const { return x + 1; }\n")
  else()
    string(REGEX REPLACE "^int ([A-Za-z]+)\\(.*" "\\1" name "${declaration}")
    compile(up${i} ${high} callee "int ${name}(int x) { return x + 1; }\n")
  endif()
  # The lower layer's own calls down stay allowed beside it.
  compile(up${i} core low "${clean_core}")
  check(up${i})
  if(rc EQUAL 0)
    message(FATAL_ERROR "the symbol check lets ${low}/ call up into ${high}/ (${call})")
  endif()
  if(NOT err MATCHES "${low}/caller\\.cpp\\.o needs [^\n]*, which only ${high}/ defines")
    message(FATAL_ERROR "the symbol check does not name the call up from ${low}/ into ${high}/:\n${err}")
  endif()
endforeach()
