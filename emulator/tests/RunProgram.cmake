# Runs one program and checks both its exit code and its whole standard output, which a ctest
# PASS_REGULAR_EXPRESSION cannot do (it ignores the exit code). Called as
#   cmake -DPROGRAM=... -DARGUMENTS=... -DEXIT_CODE=... -DOUTPUT=... -P RunProgram.cmake
# where OUTPUT is the expected standard output without its final newline.
execute_process(COMMAND "${PROGRAM}" ${ARGUMENTS}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output)
if(NOT status STREQUAL "${EXIT_CODE}")
  message(FATAL_ERROR "${PROGRAM}: exit code ${status}, expected ${EXIT_CODE}")
endif()
if(NOT output STREQUAL "${OUTPUT}\n")
  message(FATAL_ERROR "${PROGRAM}: output\n${output}expected\n${OUTPUT}\n")
endif()
