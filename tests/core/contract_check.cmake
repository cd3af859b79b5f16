# Every source of the transform (view/fft*.cpp) and the view's own source are compiled with
# contraction of multiplications and additions into fused operations turned off, last on
# their command lines, so that no flag given to the build can turn it on again. Reads the
# build's compilation database. No flag of theirs may allow reassociation or fused
# multiply-add instructions, or compile for the build machine.
if(NOT EXISTS ${DB})
  message(FATAL_ERROR "no compilation database at ${DB}")
endif()
file(READ ${DB} db)
string(JSON count LENGTH "${db}")
math(EXPR last "${count} - 1")
set(found "")
foreach(i RANGE ${last})
  string(JSON file GET "${db}" ${i} file)
  if(file MATCHES "/view/(tavrelview|fft[a-z0-9_]*)\\.cpp$")
    list(APPEND found "${file}")
    string(JSON command GET "${db}" ${i} command)
    string(REGEX MATCHALL "-ffp-contract=[a-z]+" modes "${command}")
    list(LENGTH modes n)
    if(n EQUAL 0)
      message(FATAL_ERROR "${file} is compiled without -ffp-contract=off:\n${command}")
    endif()
    list(GET modes -1 mode)
    if(NOT mode STREQUAL "-ffp-contract=off")
      message(FATAL_ERROR "${file} is compiled with ${mode} last:\n${command}")
    endif()
    # Nor may any flag allow reassociation, fused multiply-add instructions, or code for the
    # build machine alone (the wider paths choose their instructions in their sources).
    if(command MATCHES "(^| )(-ffast-math|-Ofast|-funsafe-math-optimizations|-fassociative-math|-mfma|-march=native|-mtune=native)( |$)")
      message(FATAL_ERROR "${file} is compiled with ${CMAKE_MATCH_2}:\n${command}")
    endif()
  endif()
endforeach()
foreach(required tavrelview fftreference fftengine fftsse2 fftavx2 fftavx512)
  if(NOT found MATCHES "/view/${required}\\.cpp")
    message(FATAL_ERROR "view/${required}.cpp is not in ${DB}")
  endif()
endforeach()
