# quorlin with no command: its help on standard output and exit code 2.
execute_process(COMMAND ${QUORLIN} RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "quorlin alone exited ${status}, not 2")
endif()
if(NOT out MATCHES "Subcommands:.*Examples:")
  message(FATAL_ERROR "quorlin alone printed no help:\n${out}")
endif()
