# Holds the framework's folders to their layers. They stand in this order, lowest first:
#
#   core < native < draw < window < docview
#
# and a file in framework/<folder>/ includes framework headers of its own folder and of the
# folders below it only. The transform in fft/ includes no framework header and none of the
# program's. Every framework file must sit in one of the layer folders. Beside the framework:
#   inspect/  the inspection model: the transform in fft/ and the standard library only;
#   plot/     the plotter: framework/core and framework/draw only (no Qt, no fft/, no program).
# The view in view/ sees both.
#
#   cmake -DSOURCE_DIR=<top of the tree> -P cmake/CheckIncludeLayers.cmake
#
# lists every include that goes up (file, line, the include) and fails when there is one.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckIncludeLayers: set SOURCE_DIR to the top of the tree")
endif()

set(layers core native draw window docview)

# Every file of the folders: a new file is checked without being named here.
file(GLOB_RECURSE framework_files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/framework/*.h ${SOURCE_DIR}/framework/*.cpp)
file(GLOB_RECURSE fft_files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/fft/*.h ${SOURCE_DIR}/fft/*.cpp)
file(GLOB_RECURSE inspect_files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/inspect/*.h ${SOURCE_DIR}/inspect/*.cpp)
file(GLOB_RECURSE plot_files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/plot/*.h ${SOURCE_DIR}/plot/*.cpp)
list(SORT framework_files)
list(SORT fft_files)

set(problems "")

# The includes of a file as "line|header" items, in the order they stand.
function(includes_of file out)
  file(STRINGS ${SOURCE_DIR}/${file} lines)
  set(found "")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      list(APPEND found "${n}|${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS framework_files)
  if(NOT file MATCHES "^framework/([^/]+)/[^/]+$")
    list(APPEND problems "${file}: not in one of the layer folders (${layers})")
    continue()
  endif()
  set(folder ${CMAKE_MATCH_1})
  list(FIND layers ${folder} own)
  if(own LESS 0)
    list(APPEND problems "${file}: framework/${folder}/ is not a layer (${layers})")
    continue()
  endif()
  includes_of(${file} includes)
  foreach(item IN LISTS includes)
    string(REPLACE "|" ";" parts "${item}")
    list(GET parts 0 line)
    list(GET parts 1 header)
    if(NOT header MATCHES "^framework/([^/]+)/")
      continue()
    endif()
    list(FIND layers ${CMAKE_MATCH_1} theirs)
    if(theirs LESS 0)
      list(APPEND problems "${file}:${line}: includes ${header}, outside the layer folders")
    elseif(theirs GREATER own)
      list(APPEND problems "${file}:${line}: includes ${header}, a layer above ${folder}/")
    endif()
  endforeach()
endforeach()

foreach(file IN LISTS fft_files)
  includes_of(${file} includes)
  foreach(item IN LISTS includes)
    string(REPLACE "|" ";" parts "${item}")
    list(GET parts 0 line)
    list(GET parts 1 header)
    if(header MATCHES "^(framework|view|app|frame|res)/" OR header MATCHES "^Q")
      list(APPEND problems "${file}:${line}: includes ${header}; the transform stands on the standard library alone")
    endif()
  endforeach()
endforeach()

# The folders beside the framework: which of the tree's own folders each may include, and the
# words of the rule. An include of no folder (the standard library) is always allowed; a Qt
# header (Q...) never is.
function(check_beside files allowed rule)
  foreach(file IN LISTS files)
    includes_of(${file} includes)
    foreach(item IN LISTS includes)
      string(REPLACE "|" ";" parts "${item}")
      list(GET parts 0 line)
      list(GET parts 1 header)
      if(header MATCHES "^Q" OR (header MATCHES "/" AND NOT header MATCHES "${allowed}"))
        list(APPEND problems "${file}:${line}: includes ${header}, but ${rule}")
      endif()
    endforeach()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()
check_beside("${inspect_files}" "^(inspect|fft)/" "the inspection model stands on fft/ and the standard library")
check_beside("${plot_files}" "^(plot|framework/core|framework/draw)/"
             "the plotter stands on the framework's core and drawing layers alone")

list(LENGTH framework_files nframework)
list(LENGTH fft_files nfft)
if(problems)
  list(LENGTH problems nproblems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${nproblems} include(s) break the layers:\n  ${text}")
endif()
list(LENGTH inspect_files ninspect)
list(LENGTH plot_files nplot)
message(STATUS "The includes of ${nframework} framework files, ${nfft} transform files, ${ninspect} inspection "
               "files and ${nplot} plotter files keep to their layers")
