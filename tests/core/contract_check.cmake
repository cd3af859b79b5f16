# Every source of the transform's engine (fft/fft*.cpp), the view's own source and the tests that
# compute expected doubles are compiled with contraction of multiplications and additions
# into fused operations turned off, last on their command lines, so that no flag given to the
# build can turn it on again; and so is every other source that the build's targets compile
# with contraction off (SOURCES, the list the build gives: the signal designer's numbers, the
# power in decibels, a selected value of the steps and the tests beside them). Reads the
# build's compilation database. No flag of theirs may change what IEEE arithmetic gives
# (fast-math and its parts, x87 arithmetic for doubles, flushed subnormals), allow fused
# multiply-add instructions, or compile for the build machine alone (the wider paths choose
# their instructions in their sources).
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS ${DB})
  message(FATAL_ERROR "no compilation database at ${DB}")
endif()
file(READ ${DB} db)
string(JSON count LENGTH "${db}")
math(EXPR last "${count} - 1")
set(found "")
set(changing "-ffast-math|-Ofast|-funsafe-math-optimizations|-fassociative-math|-freciprocal-math|-fno-signed-zeros|-ffinite-math-only|-fno-honor-nans|-fno-honor-infinities|-fapprox-func|-fcx-limited-range|-fcx-fortran-rules|-ffp-model=fast|-ffp-model=aggressive|-mfpmath=387|-mfpmath=sse\\+387|-mfpmath=both|-mdaz-ftz|-mfma|-march=native|-mtune=native")
foreach(i RANGE ${last})
  string(JSON file GET "${db}" ${i} file)
  # (bench/fft/fft_bench.cpp, which the build holds too, is no source of the engine.)
  if(file IN_LIST SOURCES OR file MATCHES "/view/tavrelview\\.cpp$" OR (file MATCHES "/fft/fft[a-z0-9_]*\\.cpp$" AND NOT file MATCHES "/bench/fft/") OR file MATCHES "/tests/core/(fft_test|fftengine_test|stages_test|commands_test)\\.cpp$")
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
    if(command MATCHES "(^| )(${changing})( |$)")
      message(FATAL_ERROR "${file} is compiled with ${CMAKE_MATCH_2}, which changes its arithmetic:\n${command}")
    endif()
    # Subnormals kept as they are: only the IEEE mode.
    string(REGEX MATCHALL "-fdenormal-fp-math(-f32)?=[a-z,-]+" denormals "${command}")
    foreach(d IN LISTS denormals)
      if(NOT d MATCHES "=ieee(,ieee)?$")
        message(FATAL_ERROR "${file} is compiled with ${d}, which changes its arithmetic:\n${command}")
      endif()
    endforeach()
  endif()
endforeach()
foreach(required view/tavrelview fft/fftreference fft/fftengine fft/fftsse2 fft/fftavx2 fft/fftavx512)
  if(NOT found MATCHES "/${required}\\.cpp")
    message(FATAL_ERROR "${required}.cpp is not in ${DB}")
  endif()
endforeach()
foreach(source IN LISTS SOURCES)
  if(NOT source IN_LIST found)
    message(FATAL_ERROR "${source} is built with contraction off but is not in ${DB}")
  endif()
endforeach()
list(REMOVE_DUPLICATES found)
list(LENGTH found nfound)
message(STATUS "${nfound} sources are compiled without contraction and with IEEE arithmetic")
