# Every quorlin command whose standard output cannot be written says so and exits 1.
# -DQUORLIN=<binary> -DEXAMPLE=<source.toml> -DRESULTS=<file.qld> -DWORK=<directory>
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${QUORLIN} build ${EXAMPLE} -o ${WORK}/T.QLT RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "quorlin build failed: ${status}")
endif()
file(WRITE ${WORK}/BANK.txt "What is 2 + 2?\nA. 3\nB. 4\nANSWER: B\n")

# One command line a row, its arguments separated by "|".
set(commands
  "dump|${WORK}/T.QLT"
  "results|${RESULTS}"
  "results|${RESULTS}|--json"
  "import-aiken|${WORK}/BANK.txt"
  "--help"
  "dump|--help")
foreach(command IN LISTS commands)
  string(REPLACE "|" " " shown "${command}")
  string(REPLACE "|" ";" arguments "${command}")
  execute_process(COMMAND ${QUORLIN} ${arguments} OUTPUT_FILE /dev/full
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT err MATCHES "quorlin: cannot write the output")
    message(SEND_ERROR "quorlin ${shown} >/dev/full exited ${status} with:\n${err}")
  endif()
endforeach()
