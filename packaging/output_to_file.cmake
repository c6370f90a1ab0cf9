# Runs COMMAND (a list) and keeps its standard output in OUT: cmake -DCOMMAND=... -DOUT=... -P this.
execute_process(COMMAND ${COMMAND} OUTPUT_FILE ${OUT}.new RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.new)
  message(FATAL_ERROR "${COMMAND} failed: ${result}")
endif()
file(RENAME ${OUT}.new ${OUT})
