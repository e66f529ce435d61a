# Runs the program once and compares what it prints and its exit status.
#   PROGRAM          the program
#   ARGS             its arguments, separated by "@@"
#   LOCALE           optional: LC_ALL for the run
#   EXPECTED_OUT     the lines of standard output, separated by "@@", "<TAB>" for a tab
#   EXPECTED_ERR     optional: text that standard error must contain
#   EXPECTED_STATUS  the exit status
string(REPLACE "@@" ";" args "${ARGS}")
if(DEFINED LOCALE)
  set(ENV{LC_ALL} "${LOCALE}")
endif()
execute_process(COMMAND "${PROGRAM}" ${args}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)

set(expected "")
if(NOT EXPECTED_OUT STREQUAL "")
  string(REPLACE "@@" "\n" expected "${EXPECTED_OUT}")
  string(REPLACE "<TAB>" "\t" expected "${expected}")
  string(APPEND expected "\n")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "standard output:\n[${out}]\nexpected:\n[${expected}]")
endif()
if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}; stderr: ${err}")
endif()
if(DEFINED EXPECTED_ERR)
  string(FIND "${err}" "${EXPECTED_ERR}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard error:\n[${err}]\nexpected to contain:\n[${EXPECTED_ERR}]")
  endif()
elseif(NOT err STREQUAL "")
  message(FATAL_ERROR "unexpected standard error:\n[${err}]")
endif()
