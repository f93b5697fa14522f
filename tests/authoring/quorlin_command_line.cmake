# quorlin's own command line: each case is its arguments (split at commas), the exit code, and what standard output
# and standard error must hold.
set(cases
  "--version|0|^quorlin [0-9]+\\.[0-9]+\\.[0-9]+\n$|^$"
  "bogus|2|^$|^quorlin: 'bogus' is not a quorlin command. See 'quorlin --help'.\n$"
  "bild,x.toml|2|^$|^quorlin: 'bild' is not a quorlin command"
  "build|2|^$|^quorlin: SOURCE is required\nRun 'quorlin --help'"
  "build,a.toml,b.toml|2|^$|^quorlin: The following argument was not expected: b.toml"
  "--frobnicate|2|^$|^quorlin: "
  "results,x.QLD,--csv,--json|2|^$|^quorlin: --csv excludes --json"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 args)
  list(GET fields 1 expected)
  list(GET fields 2 out_pattern)
  list(GET fields 3 err_pattern)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${QUORLIN} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL expected)
    message(SEND_ERROR "quorlin ${args}: exit ${status}, not ${expected}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${out_pattern}")
    message(SEND_ERROR "quorlin ${args}: standard output\n${out}\ndoes not match ${out_pattern}")
  endif()
  if(NOT err MATCHES "${err_pattern}")
    message(SEND_ERROR "quorlin ${args}: standard error\n${err}\ndoes not match ${err_pattern}")
  endif()
endforeach()
