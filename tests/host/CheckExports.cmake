# Fails unless the dynamic symbols that PLUGIN defines are exactly the three
# entry points.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${PLUGIN}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${PLUGIN}")
endif()
string(REGEX MATCHALL "(^|\n)[^ \n]+" names "${out}")
list(TRANSFORM names STRIP)
list(SORT names)
set(expected DBSync Ex_F_RTituloPagarGeral LibExit)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}; expected: ${expected}")
endif()
message(STATUS "exported: ${names}")
