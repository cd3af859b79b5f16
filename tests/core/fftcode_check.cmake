# The transform's object code (LIB, the library archive) holds no fused multiply-add
# instruction, whatever the compiler was told, and it does hold the wider paths: AVX2 code
# (ymm registers) and AVX-512 code (zmm registers), compiled in even where this processor
# cannot run them. OBJDUMP disassembles it.
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIB} OUTPUT_VARIABLE code RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR code STREQUAL "")
  message(FATAL_ERROR "could not disassemble ${LIB}")
endif()
string(REGEX MATCH "[^\n]*v?fn?m(add|sub)[0-9a-z]*[ \t][^\n]*" fused "${code}")
if(fused)
  message(FATAL_ERROR "the transform's code has a fused multiply-add:\n${fused}")
endif()
if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  foreach(reg ymm zmm)
    if(NOT code MATCHES "%${reg}[0-9]")
      message(FATAL_ERROR "the transform's code has no instruction on ${reg} registers")
    endif()
  endforeach()
endif()
